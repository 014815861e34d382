// ScriptedKeyboard: keys taken from a fixed script, for tests.
#pragma once

#include <string>

#include "platform/keyboard.h"

namespace qrb {

// Every byte of the script is one key; a line ends at LF and a CR before it is dropped,
// as on piped input. After the script no key comes.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::string script = "") : script_(std::move(script)) {}
  std::string poll() override;
  std::string readLine(Console& echo) override;
  void waitSecondOrKey() override;
  bool inputEnded() const override { return next_ >= script_.size(); }

  // How many times the one-second wait ran out without a key.
  int fullWaits() const { return fullWaits_; }
  int waits() const { return waits_; }
  // The keys not yet used.
  std::string rest() const { return script_.substr(next_); }

 private:
  std::string script_;
  size_t next_ = 0;
  int waits_ = 0;
  int fullWaits_ = 0;
};

}  // namespace qrb
