/*
 * Splits text into lines in one pass of views; the string version copies those views, and the file
 * version reads the whole file first. Views stay valid only as long as the text they point into.
 */
#include "platform/listing_lines.h"

#include "platform/failure.h"
#include "platform/record_file.h"

namespace qrb {

std::vector<std::string_view> splitTextLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back(text.substr(start, end - start));
    if (end == text.size()) break;
    // CR LF is stepped over as one end: in "A\r\nB" the end is 1 and the next start 3. A final
    // line end adds no empty line.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> splitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : splitTextLineViews(text)) lines.emplace_back(line);
  return lines;
}

std::string readTextFile(FileSystem& files, std::string_view path) {
  // Checked first because FileSystem::open would create a missing file.
  if (!files.exists(path)) throw Failure("open " + files.hostPath(path) + ": No such file or directory");
  return readWholeFile(files, path, Access::Default);
}

std::vector<std::string> readTextLines(FileSystem& files, std::string_view path) {
  return splitTextLines(readTextFile(files, path));
}

}  // namespace qrb
