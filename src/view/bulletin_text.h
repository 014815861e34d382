// The texts of a bulletin: code page 437 bytes with nothing in them that a terminal, a
// mail reader or a browser would take as a command.
#pragma once

#include <string>
#include <string_view>

namespace qrb::view {

// A fixed-width text field of the league files made fit for a bulletin: trailing blanks
// and NUL bytes removed, every other control byte (0x00-0x1F, 0x7F) replaced by '?'.
// The result is still code page 437.
std::string bulletinText(std::string_view field);

// A UTF-8 text (a title given on the command line) in code page 437: every character
// that code page 437 cannot show, every control character and every byte that is not
// valid UTF-8 becomes '?'.
std::string cp437FromUtf8(std::string_view text);

// Code page 437 in 7-bit ASCII: the accented letters as their plain letter, every other
// byte above 0x7E as '?'.
std::string asciiText(std::string_view cp437);

// Code page 437 as UTF-8 with the five characters that mean something in HTML escaped.
std::string htmlText(std::string_view cp437);

// Cuts a code page 437 text at `width` characters, or pads it with blanks on the right
// (left) to that width.
std::string padRight(std::string_view text, size_t width);
std::string padLeft(std::string_view text, size_t width);

}  // namespace qrb::view
