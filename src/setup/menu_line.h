// The option rows that the setup menus share: "(", letter, ")" and label, in colours.
#pragma once

#include <string_view>

namespace qrb {

class Console;

inline constexpr int kMenuBracket = 2;   // green
inline constexpr int kMenuLabel = 10;    // light green
inline constexpr int kMenuValue = 15;    // bright white

// Writes "(" (in green unless `colourBracket` is false, when it keeps the colour
// selected before), the letter in its colour, ")" in green and the label in light green.
// The cursor stays behind the label.
void writeMenuOption(Console& con, char letter, int letterColour, std::string_view label, bool colourBracket = true);

}  // namespace qrb
