#include "support/memory_board.h"

#include <algorithm>
#include <stdexcept>

namespace qrb::test {

std::string MemoryBoard::readFile(const std::string& path) {
  std::optional<std::string> bytes = files.host().readFile(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return *bytes;
}

std::vector<std::string> MemoryBoard::listNames(const std::string& path) {
  std::vector<std::string> names = files.host().names(path).value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qrb::test
