/*
 * Turns the 16-colour screen calls into ANSI escape sequences that gather in one buffer. The
 * buffer goes out at a clear, a line end, a flush or once it passes 4096 bytes, so cursor moves
 * and colours alone may wait in it. Error lines bypass it on their own descriptor.
 */
#include "platform/ansi_console.h"

#include "platform/screen_stream.h"

namespace qrb {
namespace {

// DOS numbers its colours blue=1, green=2, red=4; ANSI red=1, green=2, blue=4.
int ansiBase(int dos) { return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

}  // namespace

std::string ansiColour(int foreground, int background) {
  // Bit 3 is brightness and picks the 90 or 100 range: yellow 14 on blue 1 gives 93 and 44.
  int fg = (foreground & 8) ? 90 + ansiBase(foreground) : 30 + ansiBase(foreground);
  int bg = (background & 8) ? 100 + ansiBase(background) : 40 + ansiBase(background);
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

AnsiConsole::AnsiConsole(int fd, Charset charset, int errorFd) : fd_(fd), errorFd_(errorFd), charset_(charset) {
  enableEscapes(fd_);
}

AnsiConsole::~AnsiConsole() {
  // Buffered sequences must go out before the terminal's escape mode is restored.
  flush();
  restoreEscapes(fd_);
}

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
  // Screen text written earlier comes out ahead of the error line.
  flush();
  writeScreen(errorFd_, plainLine(line, charset_) + "\n");
}

void AnsiConsole::flush() {
  writeScreen(fd_, pending_);
  pending_.clear();
}

void AnsiConsole::resetTerminal() {
  emit(kResetColours);
  flush();
}

}  // namespace qrb
