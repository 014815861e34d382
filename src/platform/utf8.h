// Utf8: reading one character of a UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace qrb {

// What decodeUtf8 gives for a byte that starts no well-formed sequence.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the character that starts at text[at], with the number of bytes it
// takes in `length`. A byte that starts no well-formed, shortest-form sequence (a
// continuation byte, a sequence cut short, an overlong form, a surrogate, a code point
// above U+10FFFF) gives kNotUtf8 and length 1, so the text goes on at the next byte.
char32_t decodeUtf8(std::string_view text, size_t at, size_t& length);

}  // namespace qrb
