// The status screen: logo, frame and panels that show a run's steps as they happen.
#pragma once

#include <string_view>

namespace qrb {

struct RunState;

// Status screen rows and colours that the run steps use.
inline constexpr int kLocalRow = 13;
inline constexpr int kGlobalRow = 15;
inline constexpr int kDatabaseRow = 17;
inline constexpr int kLightGreen = 10;
inline constexpr int kYellow = 14;
inline constexpr int kBrightWhite = 15;

// Draws the logo, version line, frame and panel labels, then selects light grey.
void drawStatusScreen(RunState& state);
// Logs "Starting QRB-IBBS in" + caption + "Mode" and shows the caption on row 9.
void showMode(RunState& state, std::string_view caption, int column);
// Clears columns 14 to 28 of a step row and writes the step word there in a colour.
void showStep(RunState& state, int row, int colour, std::string_view word);
// Writes a value field (row 13 or 15, from column 59) in yellow, without clearing it.
void showValue(RunState& state, int row, std::string_view text);

// The four logo lines, code page 437 block characters and blanks.
extern const char* const kLogoLines[4];

}  // namespace qrb
