/*
 * Decodes one UTF-8 character strictly: the lead byte fixes the byte count, the payload bits and
 * the least value allowed, then the result is checked.
 */
#include "platform/utf8.h"

namespace qrb {

char32_t decodeUtf8(std::string_view text, size_t at, size_t& length) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  size_t n;
  char32_t c;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    n = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return kNotUtf8;
  }
  if (at + n > text.size()) return kNotUtf8;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return kNotUtf8;
    // E2 82 AC gathers 0x2, 0x82, then 0x20AC, which is above the least of 0x800.
    c = (c << 6) | (byte(k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNotUtf8;
  length = n;
  return c;
}

}  // namespace qrb
