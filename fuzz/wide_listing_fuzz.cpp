// Fuzzes the wide listing writer and the DOS name pattern match: fuzzed folder entries,
// names and patterns.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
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

  size_t listed = 0;
  for (const DirEntry& e : entries) {
    if (folder && e.regular && isDosName(e.name) && matchesDosPattern(e.name, pattern)) ++listed;
  }
  // Both orders show the same names; the lines of names are the same but for their order.
  std::vector<std::string> linesOfNames[2];
  for (ListingOrder order : {ListingOrder::OldestFirst, ListingOrder::AsStored}) {
    std::string listing = wideListing(shown, pattern, folder ? std::optional(entries) : std::nullopt, order);
    fuzz::require(listing.size() >= 2 && listing.compare(listing.size() - 2, 2, "\r\n") == 0,
                  "the listing does not end with a line end");
    // Every listed file sits in a line of names, which begins in column 1; every other
    // line begins with a blank.
    std::vector<std::string>& nameLines = linesOfNames[order == ListingOrder::AsStored];
    size_t start = 0;
    while (start < listing.size()) {
      size_t end = listing.find("\r\n", start);
      fuzz::require(end != std::string::npos, "a listing line without its line end");
      std::string line = listing.substr(start, end - start);
      if (!line.empty() && line[0] != ' ') nameLines.push_back(line);
      start = end + 2;
    }
    fuzz::require(nameLines.size() == (listed + 4) / 5, "the lines of names do not hold five names each");
  }
  auto cells = [](const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
      for (size_t at = 0; at < line.size(); at += 16) {
        std::string cell = line.substr(at, 16);
        names.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1));
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  fuzz::require(cells(linesOfNames[0]) == cells(linesOfNames[1]), "the two orders list different names");
  return 0;
}
