// AnsiConsole: the console on a host terminal, as ANSI escape sequences and UTF-8.
#pragma once

#include <string>

#include "platform/console.h"

namespace qrb {

class AnsiConsole : public Console {
 public:
  explicit AnsiConsole(int fd = 1) : fd_(fd) {}
  ~AnsiConsole() override;
  void clear() override;
  void moveTo(int row, int column) override;
  void setColour(int foreground, int background) override;
  void write(std::string_view text) override;
  void endLine() override;
  void eraseLeft() override;
  // Sends what is buffered to the terminal.
  void flush() override;

 private:
  void emit(std::string_view bytes);
  int fd_;
  std::string pending_;
};

// The ANSI SGR sequence for a DOS foreground and background colour.
std::string ansiColour(int foreground, int background);

}  // namespace qrb
