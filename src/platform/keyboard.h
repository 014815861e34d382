// Keyboard: keys and typed lines, without waiting or with a bounded wait.
#pragma once

#include <string>

#include "platform/console.h"

namespace qrb {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The key that is waiting, or "" when none is (one character; two for keys without
  // a character code). Never waits.
  virtual std::string poll() = 0;
  // Reads a line ended by Enter, echoing what is typed on the console; the cursor then
  // stands at column 1 of the next row. The line end itself is not part of the result.
  virtual std::string readLine(Console& echo) = 0;
  // Waits one second, or less when a key comes first; the key is used up.
  virtual void waitSecondOrKey() = 0;
  // True once no key can ever come again (the end of piped input).
  virtual bool inputEnded() const = 0;
};

}  // namespace qrb
