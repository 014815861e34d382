// ScreenBuffer: an in-memory 80 x 25 screen of (character, colour) cells, for tests.
#pragma once

#include <array>
#include <string>

#include "platform/console.h"

namespace qrb {

struct Cell {
  unsigned char character = ' ';
  int foreground = 7;
  int background = 0;
};

class ScreenBuffer : public Console {
 public:
  ScreenBuffer();
  void clear() override;
  void moveTo(int row, int column) override;
  void setColour(int foreground, int background) override;
  void write(std::string_view text) override;
  void endLine() override;
  void eraseLeft() override;
  void reportError(std::string_view line) override { errors_ += std::string(line) + "\n"; }

  const Cell& cell(int row, int column) const;
  // The characters of a row from a column on, `length` of them (to the end by default).
  std::string text(int row, int column = 1, int length = kScreenColumns) const;
  // The row with its trailing blanks removed.
  std::string line(int row) const;
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int clears() const { return clears_; }
  // The lines written on the error stream, each ended by '\n'.
  const std::string& errors() const { return errors_; }

 private:
  void scroll();
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int clears_ = 0;
  std::string errors_;
};

}  // namespace qrb
