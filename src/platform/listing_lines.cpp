#include "platform/listing_lines.h"

#include "platform/failure.h"
#include "platform/record_file.h"

namespace qrb {

std::vector<std::string> splitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> readTextLines(FileSystem& files, std::string_view path) {
  if (!files.exists(path)) throw Failure("open " + files.hostPath(path) + ": No such file or directory");
  return splitTextLines(readWholeFile(files, path, Access::Default));
}

}  // namespace qrb
