/*
 * Swaps control bytes one for one, so the text keeps its length.
 */
#include "platform/clean_text.h"

namespace qrb {

std::string cleanText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (isControlByte(byte)) c = '?';
  }
  return out;
}

}  // namespace qrb
