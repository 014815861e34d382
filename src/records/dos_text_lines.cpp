/*
 * Turns piecewise reads into lines: next() takes bytes one at a time from take(), which refills
 * the buffer when it is used up. After the end of the text, a Ctrl-Z or an overlong line, the
 * reader stays ended and later calls return nothing.
 */
#include "records/dos_text_lines.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qrb {
namespace {

constexpr size_t kPieceBytes = 64 * 1024;

}  // namespace

DosTextReader::DosTextReader(ReadPiece read, int64_t length, size_t mostLineBytes)
    : read_(std::move(read)), length_(length), mostLineBytes_(mostLineBytes) {}

std::optional<char> DosTextReader::take() {
  if (held_) return std::exchange(held_, std::nullopt);
  if (at_ == buffer_.size()) {
    if (offset_ >= length_) return std::nullopt;
    const auto count = static_cast<size_t>(std::min<int64_t>(length_ - offset_, kPieceBytes));
    buffer_ = read_(offset_, count);
    buffer_.resize(std::min(buffer_.size(), count));
    offset_ += static_cast<int64_t>(count);
    at_ = 0;
    if (buffer_.empty()) return std::nullopt;
  }
  return buffer_[at_++];
}

std::optional<std::string> DosTextReader::next(bool& overlong) {
  overlong = false;
  if (ended_) return std::nullopt;
  std::string line;
  bool open = false;  // a line has begun that no line end has closed yet
  for (;;) {
    const std::optional<char> c = take();
    if (!c || *c == '\x1a') {
      ended_ = true;
      // A line end at the very end of the text adds no empty line: "a" and LF give one line.
      if (!open) return std::nullopt;
      return line;
    }
    if (*c == '\r' || *c == '\n') {
      if (*c == '\r') {
        const std::optional<char> after = take();
        // An LF belongs to the same line end and is swallowed; any other byte is held for the next
        // take(), so "a", CR, CR, "b" gives "a", an empty line and "b".
        if (after && *after != '\n') held_ = after;
      }
      return line;
    }
    open = true;
    // Blanks beyond the limit are dropped: with a limit of 3, "abc" and two blanks give "abc",
    // while "abc d" is overlong.
    if (line.size() < mostLineBytes_) {
      line += *c;
    } else if (*c != ' ') {
      // More than trailing blanks beyond the bytes kept: the rest is never read.
      overlong = true;
      ended_ = true;
      return line;
    }
  }
}

std::vector<std::string> textLines(std::string_view bytes) {
  DosTextReader reader(
      [bytes](int64_t offset, size_t count) { return std::string(bytes.substr(static_cast<size_t>(offset), count)); },
      static_cast<int64_t>(bytes.size()), std::numeric_limits<size_t>::max());
  std::vector<std::string> lines;
  bool overlong = false;
  while (std::optional<std::string> line = reader.next(overlong)) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace qrb
