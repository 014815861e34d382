/*
 * Turns code page 437 bytes into UTF-8 for display; shownText trims a padded field, while
 * headerText cuts at the first NUL and leaves the rest to caretText.
 */
#include "view/shown_text.h"

#include "platform/clean_text.h"
#include "platform/cp437.h"

namespace qrb::view {

std::string shownText(std::string_view field) {
  size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  return cp437ToUtf8(field.substr(0, end));
}

std::string caretText(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (isControlByte(b)) {
      out += '^';
      // 0x1B becomes 0x40 + 0x1B = 0x5B, "["; 0x7F would give 0xBF, hence its own case.
      out += b == 0x7F ? '?' : static_cast<char>('@' + b);
    } else {
      out += cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
  }
  return out;
}

std::string headerText(std::string_view field) {
  size_t nul = field.find('\0');
  return caretText(field.substr(0, nul == std::string_view::npos ? field.size() : nul));
}

}  // namespace qrb::view
