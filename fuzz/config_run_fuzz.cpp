// Fuzzes the configuration reader by whole runs: the input is QRB-IBBS.CFG of a board,
// run with -IBBSIN and then -IBBSOUT on a board with scores to send and a packet to take in. Every run ends normally or through the failure
// handler, and no run writes the configuration.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ConfigRecord record = ConfigRecord::fromBytes(bytes);
  fuzz::require(record.bytes().size() == static_cast<size_t>(kConfigRecordLength), "record is not 506 bytes");

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, bytes);
  // Work for both runs when the configuration leads to the board's folders.
  fuzz::putFile("QRB/GAME/QUORBA.IBT", fuzz::sampleScores(3, ""));
  fuzz::putFile("QRB/GAME/QUORBA.PLK", "\x05\x05");
  fuzz::putFile("QRB/INBOUND/QRO00005.001", fuzz::sampleScores(11, "Fuzz Hub"));
  for (const char* word : {"-IBBSIN", "-IBBSOUT"}) {
    fuzz::FuzzPlatform p;
    int status = p.run({word});
    fuzz::require(status == kExitOk || status == kExitFailure, "a run ended with the usage status");
    fuzz::require(fuzz::boardFile(kConfigFileName) == bytes, "a run changed the configuration");
  }
  return 0;
}
