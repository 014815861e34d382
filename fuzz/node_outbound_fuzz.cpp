// Fuzzes what a node's -IBBSOUT reads from the game and from its own past runs: the
// packet serial PACKET.CTL (first part of the input) and the local list QUORBA.IBT (the
// rest). The run ends normally or through the failure handler; a normal end sends the
// whole records of the list, stamped with the board's name, under a serial 001 to 999.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/score_record.h"
#include "records/board_files.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string serial = in.ConsumeRandomLengthString(4);
  std::string local = in.ConsumeRemainingBytesAsString();

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(false).bytes());
  fuzz::putFile(kPacketSerialName, serial);
  fuzz::putFile("QRB/GAME/QUORBA.IBT", local);
  fuzz::putFile("QRB/GAME/QUORBA.PLK", "\x05\x05");

  fuzz::FuzzPlatform p;
  int status = p.run({"-IBBSOUT"});
  fuzz::require(status == kExitOk || status == kExitFailure, "an outbound run ended with the usage status");
  auto packets = fuzz::boardNames("QRB/DATA");
  if (status == kExitOk && local.size() >= 2) {
    fuzz::require(packets.size() == 1, "a normal end without exactly one packet");
    const std::string& name = packets[0];
    fuzz::require(name.size() == 12 && name.rfind("QRI00005.", 0) == 0, "a packet name not of this node");
    int number = std::stoi(name.substr(9));
    fuzz::require(number >= 1 && number <= 999, "a packet serial outside 001 to 999");
    std::string sent = *fuzz::boardFile("QRB/DATA/" + name);
    size_t whole = local.size() / kScoreRecordLength * kScoreRecordLength;
    fuzz::require(sent.size() == whole, "the packet does not hold the whole records of the list");
    for (size_t at = 0; at < whole; at += kScoreRecordLength) {
      ScoreRecord want = ScoreRecord::fromBytes(std::string_view(local).substr(at, kScoreRecordLength));
      want.bbsName = "Fuzz Board";
      fuzz::require(sent.substr(at, kScoreRecordLength) == want.toBytes(), "a packet record is not the stamped one");
    }
    fuzz::require(!fuzz::boardFile("QRB/GAME/QUORBA.PLK"), "the news flag stayed after sending");
  }
  if (status == kExitFailure) fuzz::require(packets.size() <= 1, "a failed run left several packets");
  return 0;
}
