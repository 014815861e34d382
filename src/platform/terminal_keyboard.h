// TerminalKeyboard: the keyboard of the process's standard input.
#pragma once

#include <string>

#include "platform/keyboard.h"

namespace qrb {

// On a terminal, input is switched to non-canonical mode without echo for the life of
// the object (on Windows: the console input without line input and echo, its key events
// turned into the bytes a terminal sends); the saved settings come back on every way out
// (destructor, exit, the stop signals). On a pipe or file, each byte is a key, a line ends at LF (a CR before it is
// dropped) and end of input means no key will come.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd = 0);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string poll() override;
  std::string readLine(Console& echo) override;
  void waitSecondOrKey() override;
  bool inputEnded() const override { return ended_ && buffer_.empty(); }

 private:
  // Reads what is available within timeoutMs (-1 waits); false when nothing came.
  bool fill(int timeoutMs);
  int fd_;
  bool terminal_ = false;
  bool ended_ = false;
  std::string buffer_;
};

// Puts the terminal back as it was before the keyboard took it (safe to call twice).
void restoreTerminal();

}  // namespace qrb
