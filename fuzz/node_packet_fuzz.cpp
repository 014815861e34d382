// Fuzzes a node's packet reader: the input is the league list QRO00005.001 that the
// mailer dropped into the inbound folder, taken in by -IBBSIN. The run ends normally;
// a packet of at least 2 bytes and at most the eleven records of a league list is
// installed as TOP-IBBS.DAT with its whole records (control bytes of the names made
// '?'); a shorter one leaves the old list;
// a longer one leaves the old list too and is moved aside into BAD. Either way the
// packet is gone from the inbound folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/score_record.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string packet(reinterpret_cast<const char*>(data), size);

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(false).bytes());
  const std::string old = fuzz::sampleScores(11, "Old List");
  fuzz::putFile("QRB/GAME/TOP-IBBS.DAT", old);
  fuzz::putFile("QRB/INBOUND/QRO00005.001", packet);

  fuzz::FuzzPlatform p;
  int status = p.run({"-IBBSIN"});
  fuzz::require(status == kExitOk, "taking in a packet did not end normally");
  std::string top = fuzz::boardFile("QRB/GAME/TOP-IBBS.DAT").value_or("");
  const size_t leagueListBytes = 11 * kScoreRecordLength;  // ten places and the high score
  const bool tooLong = packet.size() > leagueListBytes;
  if (tooLong) {
    fuzz::require(top == old, "a packet longer than a league list replaced the list");
    fuzz::require(fuzz::boardFile("QRB/INBOUND/BAD/QRO00005.001") == packet,
                  "a packet longer than a league list was not moved aside whole");
  } else if (packet.size() >= 2) {
    fuzz::require(top == withCleanNames(packet.substr(0, packet.size() / kScoreRecordLength * kScoreRecordLength)),
                  "the installed list is not the packet's whole records");
  } else {
    fuzz::require(top == old, "a packet too short to read replaced the list");
  }
  fuzz::require(!fuzz::boardFile("QRB/INBOUND/QRO00005.001"), "the packet stayed in the inbound folder");
  fuzz::require(fuzz::boardNames("QRB/GAME") == std::vector<std::string>{"TOP-IBBS.DAT"},
                "the install left another file in the game folder");
  return 0;
}
