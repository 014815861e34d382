// Fuzzes the command interpreter with command lines made of fuzzed folder texts, as a
// fuzzed configuration makes them: it lists or refuses, and runs nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/failure.h"
#include "platform/record_file.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::resetBoard();
    fuzz::putFile("QRB/INBOUND/QRO00005.001", std::string(740, 'x'));
    fuzz::putFile("QRB/INBOUND/readme.txt", "hello");
    fuzz::putFile("QRB/NETMAIL/1.MSG", std::string(190, '\0'));
    return true;
  }();
  (void)ready;
  std::string line(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzPlatform p;
  try {
    p.dir.run(line);
    size_t redirect = line.rfind(" >");
    fuzz::require(redirect != std::string::npos, "a command without a redirection ran");
    std::string listing = readWholeFile(p.files, line.substr(redirect + 2), Access::Default);
    fuzz::require(listing.rfind(" Volume in drive C has no label\r\n", 0) == 0, "the listing has no header");
    p.files.remove(line.substr(redirect + 2));
  } catch (const Failure&) {
    // Refused or failed: the run ends through the failure handler.
  }
  return 0;
}
