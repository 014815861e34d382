// Fuzzes the message numbering's listing parser: the input is the listing of the netmail
// folder (QRB-MSG.DAT) that a node's -IBBSOUT reads before it sends its scores. The run
// ends normally or through the failure handler and never writes over a stored message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string listing(reinterpret_cast<const char*>(data), size);

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(false).bytes());
  fuzz::putFile("QRB/GAME/QUORBA.IBT", fuzz::sampleScores(3, ""));
  fuzz::putFile("QRB/GAME/QUORBA.PLK", "\x05\x05");
  const std::string stored[] = {"stored message one", "stored message seven", "stored message 2147483647"};
  fuzz::putFile("QRB/NETMAIL/1.MSG", stored[0]);
  fuzz::putFile("QRB/NETMAIL/7.msg", stored[1]);
  fuzz::putFile("QRB/NETMAIL/2147483647.MSG", stored[2]);

  fuzz::FuzzPlatform p;
  p.listing.set("\\*.MSG", listing);
  int status = p.run({"-IBBSOUT"});
  fuzz::require(status == kExitOk || status == kExitFailure, "an outbound run ended with the usage status");
  fuzz::require(fuzz::boardFile("QRB/NETMAIL/1.MSG") == stored[0], "stored message 1 was written over");
  fuzz::require(fuzz::boardFile("QRB/NETMAIL/7.msg") == stored[1], "stored message 7 was written over");
  fuzz::require(fuzz::boardFile("QRB/NETMAIL/2147483647.MSG") == stored[2], "the highest message was written over");
  if (status == kExitOk) {
    fuzz::require(fuzz::boardNames("QRB/NETMAIL").size() == 4, "a normal end without exactly one new message");
    fuzz::require(fuzz::boardNames("QRB/DATA").size() == 1, "a normal end without exactly one packet");
  }
  return 0;
}
