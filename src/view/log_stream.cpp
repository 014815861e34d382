#include "view/log_stream.h"

#include <algorithm>
#include <ostream>

#include "platform/read_only_file.h"
#include "view/file_kind.h"
#include "view/file_view.h"
#include "view/shown_text.h"

namespace qrb::view {
namespace {

// The piece at `offset`, or the viewer's words for why it cannot be read.
bool readPiece(const std::string& path, uint64_t offset, size_t count, HostFileRead& read, std::string& error) {
  read = readHostFilePart(path, offset, count);
  switch (read.outcome) {
    case HostFileRead::Outcome::Read: return true;
    case HostFileRead::Outcome::Directory: error = "cannot read: is a directory"; break;
    case HostFileRead::Outcome::NotRegular: error = "cannot read: not a regular file"; break;
    default: error = "cannot read: " + read.reason; break;
  }
  return false;
}

// The shown form of the bytes of a piece. A CR is held back (`heldCr`) until the next
// byte tells whether it ends a line (CR LF, shown as the line end alone) or is shown.
std::string shownPiece(std::string_view bytes, bool& heldCr) {
  std::string shown;
  shown.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    if (c == '\n') {
      heldCr = false;
      shown += '\n';
      continue;
    }
    if (heldCr) shown += caretText("\r");
    heldCr = c == '\r';
    if (!heldCr) shown += caretText(std::string_view(&c, 1));
  }
  return shown;
}

}  // namespace

std::string streamActivityLog(const std::string& path, std::string_view lead, std::ostream& out, Charset charset,
                              size_t piece) {
  piece = std::max<size_t>(piece, 1);
  HostFileRead read;
  std::string error;
  if (!readPiece(path, 0, 0, read, error)) return error;
  const uint64_t size = read.size;  // what a run appends meanwhile is left for the next look
  size_t lineEnds = 0;
  char last = '\n';
  for (uint64_t at = 0; at < size; at += piece) {
    if (!readPiece(path, at, static_cast<size_t>(std::min<uint64_t>(piece, size - at)), read, error)) return error;
    if (read.bytes.empty()) break;
    lineEnds += static_cast<size_t>(std::count(read.bytes.begin(), read.bytes.end(), '\n'));
    last = read.bytes.back();
  }
  const bool lastEnded = last == '\n';
  std::string heading = path + ": " + kindDescription(FileKind::ActivityLog) + ", " +
                        countText(lineEnds + (lastEnded ? 0 : 1), "line", "lines");
  if (!lastEnded) heading += ", the last without a line end";
  out << lead << utf8ForTerminal(heading + "\n", charset);

  bool heldCr = false;
  for (uint64_t at = 0; at < size; at += piece) {
    if (!readPiece(path, at, static_cast<size_t>(std::min<uint64_t>(piece, size - at)), read, error)) return error;
    if (read.bytes.empty()) break;
    out << utf8ForTerminal(shownPiece(read.bytes, heldCr), charset);
  }
  std::string end = heldCr ? caretText("\r") : std::string();
  if (!lastEnded) end += '\n';
  out << utf8ForTerminal(end, charset);
  return {};
}

}  // namespace qrb::view
