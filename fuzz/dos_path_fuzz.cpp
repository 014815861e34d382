// Fuzzes the handling of names from outside: joinOutsideName, isDosName and the host
// form of a DOS path, on fuzzed folders and names.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::resetBoard();
    return true;
  }();
  (void)ready;
  FuzzedDataProvider in(data, size);
  std::string directory = in.ConsumeRandomLengthString(64);
  std::string name = in.ConsumeRemainingBytesAsString();

  bool dosName = isDosName(name);
  if (dosName) {
    fuzz::require(name.size() <= 12, "a DOS name longer than 8.3");
    fuzz::require(name.find_first_of("/\\ :*?") == std::string::npos, "a DOS name holds a separator or wildcard");
    fuzz::require(name.find('\0') == std::string::npos, "a DOS name holds a NUL");
    fuzz::require(isDosName(upperAscii(name)), "a DOS name upper-cased is none");
  }
  try {
    std::string joined = joinOutsideName(directory, name);
    fuzz::require(joined == directory + "\\" + name, "an outside name joined differently");
    fuzz::require(!name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
                      name.find('\0') == std::string::npos,
                  "an outside name that leaves its folder was joined");
    // Joined to a folder of the board, an accepted name stays inside the board (a name
    // longer than the host allows cannot be resolved at all).
    fuzz::FuzzPlatform p;
    fuzz::require(name.size() > 255 || p.files.inside(joinOutsideName(fuzz::kInboundDir, name)),
                  "an accepted outside name resolves outside the board");
  } catch (const Failure&) {
    // Refused: the run ends through the failure handler.
  }
  fuzz::require(upperAscii(name).size() == name.size(), "upper-casing changed the length");
  fuzz::require(equalsIgnoreCase(name, upperAscii(name)), "a name differs from itself upper-cased");
  std::string trimmed = trimRight(name);
  fuzz::require(trimmed.empty() || trimmed.back() != ' ', "trimRight left a blank");
  siblingPath(directory, name);
  return 0;
}
