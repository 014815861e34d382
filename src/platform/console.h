// Console: the 80 x 25 text screen with the 16 DOS colours.
#pragma once

#include <string_view>

namespace qrb {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Texts are code page 437 bytes; rows and columns count from 1; colours are the DOS
// numbers 0 to 15 (1 blue, 2 green, 4 red, 7 light grey, 14 yellow, 15 bright white).
class Console {
 public:
  virtual ~Console() = default;
  // Clears the whole screen and puts the cursor at row 1, column 1.
  virtual void clear() = 0;
  virtual void moveTo(int row, int column) = 0;
  virtual void setColour(int foreground, int background) = 0;
  // Writes the text at the cursor and leaves the cursor behind it.
  virtual void write(std::string_view text) = 0;
  // Moves the cursor to column 1 of the next row.
  virtual void endLine() = 0;
  // Shows everything written so far; called before the program waits for the keyboard.
  virtual void flush() {}
  // Takes back the character left of the cursor (the echo of a backspace).
  virtual void eraseLeft() = 0;
  // Writes one line of host text on the error stream, apart from the screen, for the
  // runs that nobody watches (a scheduler mails what a run writes there).
  virtual void reportError(std::string_view line) { (void)line; }

  void writeLine(std::string_view text) {
    write(text);
    endLine();
  }
};

}  // namespace qrb
