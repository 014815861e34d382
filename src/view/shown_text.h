// How the texts of the files are shown: code page 437 bytes as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qrb::view {

// A fixed-width text field: trailing blanks and NUL bytes removed, then every byte shown
// as its code page 437 glyph (an inner NUL shows as a blank).
std::string shownText(std::string_view field);

// A text of a stored message: bytes 0x00-0x1F as ^@ to ^_ (0x01 as ^A), 0x7F as ^?, every
// other byte as its code page 437 glyph.
std::string caretText(std::string_view bytes);

// A text of a message header: the bytes up to the first NUL, as caretText shows them.
std::string headerText(std::string_view field);

}  // namespace qrb::view
