// Fuzzes the wide listing writer and the DOS name pattern match: fuzzed folder entries,
// names and patterns.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dir_command.h"
#include "platform/dos_path.h"
#include "support/fuzz_board.h"

using namespace qrb;

namespace {

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The folder as the command names it; a line end in it would make a line of its own.
  std::string shown = in.ConsumeRandomLengthString(80);
  std::erase_if(shown, [](char c) { return c == '\r' || c == '\n'; });
  std::string pattern = in.ConsumeRandomLengthString(16);
  bool folder = in.ConsumeBool();
  std::vector<DirEntry> entries;
  while (in.remaining_bytes() > 0 && entries.size() < 200) {
    DirEntry e;
    e.name = in.ConsumeRandomLengthString(16);
    e.directory = in.ConsumeBool();
    e.regular = !e.directory && in.ConsumeBool();
    e.size = in.ConsumeIntegralInRange<int64_t>(0, int64_t{1} << 40);  // as a host reports sizes
    e.modifiedNs = in.ConsumeIntegral<int64_t>();
    entries.push_back(e);
  }

  for (const DirEntry& e : entries) {
    fuzz::require(matchesDosPattern(e.name, "*.*"), "a name does not match *.*");
    if (!hasWildcard(e.name)) {
      fuzz::require(matchesDosPattern(e.name, e.name), "a name does not match itself");
      fuzz::require(matchesDosPattern(e.name, upperAscii(e.name)), "a name does not match itself upper-cased");
    }
    matchesDosPattern(e.name, pattern);
  }

  std::string listing = wideListing(shown, pattern, folder ? std::optional(entries) : std::nullopt);
  fuzz::require(listing.size() >= 2 && listing.compare(listing.size() - 2, 2, "\r\n") == 0,
                "the listing does not end with a line end");
  // Every listed file sits in a line of names, which begins in column 1; every other
  // line begins with a blank.
  size_t listed = 0;
  for (const DirEntry& e : entries) {
    if (folder && e.regular && isDosName(e.name) && matchesDosPattern(e.name, pattern)) ++listed;
  }
  size_t nameLines = 0;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find("\r\n", start);
    fuzz::require(end != std::string::npos, "a listing line without its line end");
    std::string line = listing.substr(start, end - start);
    if (!line.empty() && line[0] != ' ') ++nameLines;
    start = end + 2;
  }
  fuzz::require(nameLines == (listed + 4) / 5, "the lines of names do not hold five names each");
  return 0;
}
