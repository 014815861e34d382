// inputItem: one item typed at the keyboard, with the quote and comma rules of a prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;

// The item of a typed line, or nothing when the line must be typed again. Leading
// blanks (spaces, tabs) are skipped. An item that begins with a double quote runs to the
// next double quote (or the end of the line), without the quotes and untrimmed; any
// other item runs to the end of the line with trailing blanks removed. Behind the item
// only blanks may follow, so a comma outside quotes refuses the line.
std::optional<std::string> itemFromLine(std::string_view line);

// Writes "? " at the row and column and reads a line there; a refused line gets
// "Redo from start" on the row below it and is asked for again on the next row. Gives
// nothing when input has ended before a line could be read.
std::optional<std::string> inputItem(RunState& state, int row, int column);

}  // namespace qrb
