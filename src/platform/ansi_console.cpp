#include "platform/ansi_console.h"

#include <unistd.h>

#include <cerrno>

namespace qrb {
namespace {

// Writes all of the bytes; a terminal that is gone takes nothing more, and the screen
// is not part of the record.
void writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// DOS numbers its colours blue=1, green=2, red=4; ANSI red=1, green=2, blue=4.
int ansiBase(int dos) { return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

}  // namespace

std::string ansiColour(int foreground, int background) {
  int fg = (foreground & 8) ? 90 + ansiBase(foreground) : 30 + ansiBase(foreground);
  int bg = (background & 8) ? 100 + ansiBase(background) : 40 + ansiBase(background);
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

AnsiConsole::~AnsiConsole() { flush(); }

void AnsiConsole::clear() {
  emit("\x1b[2J\x1b[H");
  flush();
}

void AnsiConsole::moveTo(int row, int column) {
  emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void AnsiConsole::setColour(int foreground, int background) {
  emit(ansiColour(foreground, background));
}

void AnsiConsole::write(std::string_view text) { emit(cp437ForTerminal(text, charset_)); }

void AnsiConsole::endLine() {
  emit("\r\n");
  flush();
}

void AnsiConsole::eraseLeft() { emit("\b \b"); }

void AnsiConsole::emit(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() > 4096) flush();
}

void AnsiConsole::reportError(std::string_view line) {
  flush();
  writeAll(errorFd_, plainLine(line, charset_) + "\n");
}

void AnsiConsole::flush() {
  writeAll(fd_, pending_);
  pending_.clear();
}

void AnsiConsole::resetTerminal() {
  emit(kResetColours);
  flush();
}

}  // namespace qrb
