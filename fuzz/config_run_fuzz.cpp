// Fuzzes the configuration reader by whole runs: the input is QRB-IBBS.CFG of a board,
// run with -IBBSIN and then -IBBSOUT. Every run ends normally or through the failure
// handler, and no run writes the configuration.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/config_record.h"
#include "shell/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

namespace {

std::string hostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ConfigRecord record = ConfigRecord::fromBytes(bytes);
  fuzz::require(record.bytes().size() == static_cast<size_t>(kConfigRecordLength), "record is not 506 bytes");

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, bytes);
  for (const char* word : {"-IBBSIN", "-IBBSOUT"}) {
    fuzz::FuzzPlatform p;
    int status = p.run({word});
    fuzz::require(status == kExitOk || status == kExitFailure, "a run ended with the usage status");
    fuzz::require(hostFile(kConfigFileName) == bytes, "a run changed the configuration");
  }
  return 0;
}
