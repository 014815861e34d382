// Code page 437: the glyph of every byte, written as UTF-8 for the host terminal.
#pragma once

#include <string>
#include <string_view>

namespace qrb {

// The Unicode code point that code page 437 shows for a byte (NUL shows as a blank).
char32_t cp437Glyph(unsigned char byte);

// A text of code page 437 bytes as UTF-8; no raw 8-bit byte is left in the result.
std::string cp437ToUtf8(std::string_view text);

// One code point as UTF-8.
std::string utf8(char32_t codePoint);

}  // namespace qrb
