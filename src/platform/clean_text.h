// Texts from outside (names from packets, node lists, listings) made safe to log and show.
#pragma once

#include <string>
#include <string_view>

namespace qrb {

// A control byte: 0x00 to 0x1F and 0x7F (DEL). No text from outside reaches the log, a
// screen, a bulletin or a stored list with one in it as it stands.
constexpr bool isControlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

// The text with every control byte replaced by "?". A CR LF or
// an ESC in a BBS name could otherwise forge a log line or drive the sysop's terminal;
// code page 437 letters above 0x7F stay as they are.
std::string cleanText(std::string_view text);

}  // namespace qrb
