/*
 * Plays a script through one shared position, next_, so that polls, line reads and waits each use
 * up keys the others then no longer see.
 */
#include "testing/scripted_keyboard.h"

namespace qrb {

std::string ScriptedKeyboard::poll() {
  if (next_ >= script_.size()) return "";
  return std::string(1, script_[next_++]);
}

std::string ScriptedKeyboard::readLine(Console& echo) {
  std::string line;
  while (next_ < script_.size()) {
    char c = script_[next_++];
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  echo.write(line);
  // The line end is echoed even when the script ran out before an LF.
  echo.endLine();
  return line;
}

void ScriptedKeyboard::waitSecondOrKey() {
  ++waits_;
  if (next_ < script_.size()) {
    // The key that ends the wait is used up and cannot be polled afterwards.
    ++next_;
  } else {
    ++fullWaits_;
  }
}

}  // namespace qrb
