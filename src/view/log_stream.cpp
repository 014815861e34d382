#include "view/log_stream.h"

#include <algorithm>
#include <ostream>

#include "platform/read_only_file.h"
#include "view/file_kind.h"
#include "view/file_view.h"
#include "view/json_value.h"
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

namespace {

// The lines of a log as the members of a JSON array of strings, written as they come: a
// line is opened at its first byte and closed at its LF, so a line longer than a piece
// takes no more memory than one.
class JsonLines {
 public:
  JsonLines(std::ostream& out, std::string indent) : out_(out), indent_(std::move(indent)) {}
  void add(std::string_view bytes) {
    for (char c : bytes) {
      if (!open_) start();
      if (c == '\n') {
        heldCr_ = false;
        finish();
        continue;
      }
      if (heldCr_) pending_ += caretText("\r");
      heldCr_ = c == '\r';
      if (!heldCr_) pending_ += caretText(std::string_view(&c, 1));
    }
    flush();
  }
  // Closes the last line; true when the log ended with a line end (or held nothing).
  bool end() {
    const bool ended = !open_;
    if (open_) {
      if (heldCr_) pending_ += caretText("\r");
      finish();
    }
    return ended;
  }
  bool any() const { return any_; }

 private:
  void start() {
    out_ << (any_ ? ",\n" : "[\n") << indent_ << '"';
    any_ = open_ = true;
  }
  void flush() {
    if (pending_.empty()) return;
    const std::string quoted = jsonString(pending_);
    out_ << std::string_view(quoted).substr(1, quoted.size() - 2);
    pending_.clear();
  }
  void finish() {
    flush();
    out_ << '"';
    open_ = false;
  }
  std::ostream& out_;
  std::string indent_;
  std::string pending_;
  bool any_ = false, open_ = false, heldCr_ = false;
};

}  // namespace

bool streamActivityLogJson(const std::string& path, const std::string& indent, std::ostream& out, size_t piece) {
  piece = std::max<size_t>(piece, 1);
  HostFileRead read;
  std::string error;
  if (!readPiece(path, 0, 0, read, error)) return false;
  const uint64_t size = read.size;
  const std::string member = indent + "  ";
  out << indent << "{\n"
      << member << "\"file\": " << jsonString(path) << ",\n"
      << member << "\"kind\": " << jsonString(kindWord(FileKind::ActivityLog)) << ",\n"
      << member << "\"bytes\": " << size << ",\n"
      << member << "\"lines\": ";
  JsonLines lines(out, member + "  ");
  for (uint64_t at = 0; at < size; at += piece) {
    // A log that cannot be read on the way is shown as far as it could be.
    if (!readPiece(path, at, static_cast<size_t>(std::min<uint64_t>(piece, size - at)), read, error)) break;
    if (read.bytes.empty()) break;
    lines.add(read.bytes);
  }
  const bool ended = lines.end();
  out << (lines.any() ? "\n" + member + "]" : std::string("[]")) << ",\n"
      << member << "\"lastLineEnded\": " << (ended ? "true" : "false") << ",\n"
      << member << "\"error\": null\n"
      << indent << "}";
  return true;
}

}  // namespace qrb::view
