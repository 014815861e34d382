// Fuzzes the setup utility with typed keys: the input is the piped keyboard script of a
// -SETUP run on a board that has a saved configuration and a node list (first byte
// even) or nothing yet (odd). The run ends when the keys run out or on Quit, never
// hangs, and leaves a configuration of exactly one record (or none) and a whole node list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/league_records.h"
#include "setup/nodelist_compiler.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool saved = (data[0] & 1) == 0;
  std::string keys(reinterpret_cast<const char*>(data) + 1, size - 1);

  fuzz::resetBoard();
  const std::string config = fuzz::boardConfig(true).bytes();
  if (saved) {
    fuzz::putFile(kConfigFileName, config);
    fuzz::putFile(std::string("QRB/IBBS/") + kNodeListTextName, "1:234/5\r\nFuzz Board\r\n1:234/9\r\nOther Board\r\n");
  }

  fuzz::FuzzPlatform p(keys);
  int status = p.run({"-SETUP"});
  fuzz::require(status == kExitOk || status == kExitFailure, "a setup run ended with the usage status");
  auto after = fuzz::boardFile(kConfigFileName);
  // A compile without a saved configuration leaves the empty file its open created,
  // which every run takes as no configuration.
  fuzz::require(!after || after->empty() || after->size() == static_cast<size_t>(kConfigRecordLength),
                "the saved configuration is not one record");
  auto nodes = fuzz::boardFile(std::string("QRB/IBBS/") + kNodeListName);
  fuzz::require(!nodes || nodes->size() % kNodeRecordLength == 0, "the compiled node list is not whole records");
  return 0;
}
