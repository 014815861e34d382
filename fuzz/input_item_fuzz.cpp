// Fuzzes the item rules of a typed setup line: a quoted item runs to the next quote, any
// other to the end of the line with its trailing blanks removed, and only blanks may
// follow an item.
#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/input_item.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> item = itemFromLine(line);
  size_t lead = line.find_first_not_of(" \t");
  bool quoted = lead != std::string::npos && line[lead] == '"';
  if (!item) {
    // Refused only for something other than blanks behind the item.
    fuzz::require(lead != std::string::npos, "a blank line was refused");
    return 0;
  }
  fuzz::require(item->size() <= line.size(), "an item longer than its line");
  fuzz::require(line.find(*item) != std::string::npos, "an item that is not part of its line");
  if (quoted) {
    fuzz::require(item->find('"') == std::string::npos, "a quoted item holds a quote");
  } else {
    fuzz::require(item->find(',') == std::string::npos, "an item holds a comma outside quotes");
    fuzz::require(item->empty() || (item->front() != ' ' && item->front() != '\t'), "an item begins with a blank");
    fuzz::require(item->empty() || (item->back() != ' ' && item->back() != '\t'), "an item ends with a blank");
  }
  // The item typed again in quotes reads back as itself.
  if (item->find('"') == std::string::npos) {
    fuzz::require(itemFromLine("\"" + *item + "\"") == item, "a quoted item does not read back");
  }
  return 0;
}
