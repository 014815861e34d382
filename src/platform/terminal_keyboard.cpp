#include "platform/terminal_keyboard.h"

#include <chrono>
#include <thread>

namespace qrb {

std::string TerminalKeyboard::poll() {
  if (buffer_.empty()) fill(0);
  if (buffer_.empty()) return "";
  // A cursor or function key arrives as ESC [ x; DOS gives such keys as NUL + scan code.
  if (terminal_ && buffer_.size() >= 3 && buffer_[0] == '\x1b' && buffer_[1] == '[') {
    // ESC [ A becomes the two bytes NUL and A; with fewer than three bytes buffered, ESC goes out
    // as a key by itself.
    std::string key{'\0', buffer_[2]};
    buffer_.erase(0, 3);
    return key;
  }
  std::string key(1, buffer_[0]);
  buffer_.erase(0, 1);
  return key;
}

std::string TerminalKeyboard::readLine(Console& echo) {
  echo.flush();  // the prompt and the cursor position, before the wait
  std::string line;
  for (;;) {
    if (buffer_.empty() && !fill(-1)) break;  // end of input ends the line
    char c = buffer_[0];
    buffer_.erase(0, 1);
    if (c == '\n' || (terminal_ && c == '\r')) break;
    if (terminal_ && (c == '\x7f' || c == '\b')) {
      if (!line.empty()) {
        line.pop_back();
        echo.eraseLeft();
        echo.flush();
      }
      continue;
    }
    if (terminal_ && static_cast<unsigned char>(c) < 0x20) continue;
    line += c;
    if (terminal_) {
      echo.write(std::string_view(&c, 1));
      echo.flush();
    }
  }
  if (!terminal_) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    echo.write(line);
  }
  echo.endLine();
  return line;
}

void TerminalKeyboard::waitSecondOrKey() {
  if (!buffer_.empty()) {
    poll();
    return;
  }
  auto start = std::chrono::steady_clock::now();
  if (fill(1000)) {
    poll();
    return;
  }
  // No key came, or input has ended: the full second still passes, as a scheduler expects.
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  if (spent < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1000 - spent));
}

}  // namespace qrb
