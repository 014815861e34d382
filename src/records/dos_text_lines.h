// The lines of a DOS text file, as the node-list compiler reads them: a Ctrl-Z ends the
// file (a listing has no such mark; compare platform/listing_lines.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrb {

// The lines of a text of `length` bytes, read a piece at a time through `read`, in memory
// that does not grow with the text. CR LF, LF alone and CR alone each end a line; the last
// line may lack its end; a Ctrl-Z byte (26) is the end-of-file mark, and nothing behind it
// is read.
class DosTextReader {
 public:
  // Up to `count` bytes of the text from `offset` on.
  using ReadPiece = std::function<std::string(int64_t offset, size_t count)>;
  DosTextReader(ReadPiece read, int64_t length, size_t mostLineBytes);
  // The next line without its end, or nothing after the last one. A line that holds more
  // than `mostLineBytes` bytes before its trailing blanks comes back with its first
  // `mostLineBytes` bytes and `overlong` set, and ends the text: nothing more is read.
  std::optional<std::string> next(bool& overlong);

 private:
  // The next byte, or nothing at the end of the text.
  std::optional<char> take();
  ReadPiece read_;
  int64_t length_;
  size_t mostLineBytes_;
  int64_t offset_ = 0;  // of the byte after the buffer
  std::string buffer_;
  size_t at_ = 0;
  std::optional<char> held_;  // a byte taken to look at and given back
  bool ended_ = false;
};

// Every line of a text already read, as DosTextReader gives them.
std::vector<std::string> textLines(std::string_view bytes);

}  // namespace qrb
