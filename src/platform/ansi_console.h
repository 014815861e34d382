// AnsiConsole: the console on a host terminal, as ANSI escape sequences and texts in the
// terminal's character set.
#pragma once

#include <string>

#include "platform/charset.h"
#include "platform/console.h"

namespace qrb {

// The sequence that gives a terminal back its own colours.
inline constexpr char kResetColours[] = "\x1b[0m";

class AnsiConsole : public Console {
 public:
  // The screen goes to `fd`, error lines to `errorFd`.
  // A Windows console is switched into its virtual terminal mode.
  explicit AnsiConsole(int fd = 1, Charset charset = Charset::Utf8, int errorFd = 2);
  ~AnsiConsole() override;
  void clear() override;
  void moveTo(int row, int column) override;
  void setColour(int foreground, int background) override;
  void write(std::string_view text) override;
  void endLine() override;
  void eraseLeft() override;
  void reportError(std::string_view line) override;
  // Sends what is buffered to the terminal.
  void flush() override;
  // Gives the terminal back its own colours (ESC[0m), the last thing a run writes.
  void resetTerminal();

 private:
  void emit(std::string_view bytes);
  int fd_;
  int errorFd_;
  Charset charset_;
  std::string pending_;
};

// The ANSI SGR sequence for a DOS foreground and background colour.
std::string ansiColour(int foreground, int background);

}  // namespace qrb
