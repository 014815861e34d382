/*
 * Keeps a grid of cells and a cursor counted from 1, and changes them as a console would, so that
 * a test can read back characters and colours. Writing, clearing, erasing and scrolling all use
 * the colours last set.
 */
#include "testing/screen_buffer.h"

#include <algorithm>

namespace qrb {

ScreenBuffer::ScreenBuffer() {
  for (auto& r : cells_) r.fill(Cell{});
}

void ScreenBuffer::clear() {
  for (auto& r : cells_) r.fill(Cell{' ', foreground_, background_});
  row_ = 1;
  column_ = 1;
  ++clears_;
}

void ScreenBuffer::moveTo(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void ScreenBuffer::setColour(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void ScreenBuffer::write(std::string_view text) {
  for (unsigned char c : text) {
    // The wrap waits for the next character: after column 80 is filled the cursor stands at 81, so
    // a full bottom row does not scroll by itself.
    if (column_ > kScreenColumns) endLine();
    cells_[row_ - 1][column_ - 1] = Cell{c, foreground_, background_};
    ++column_;
  }
}

void ScreenBuffer::endLine() {
  column_ = 1;
  if (row_ == kScreenRows) {
    scroll();
  } else {
    ++row_;
  }
}

void ScreenBuffer::eraseLeft() {
  // At column 1 nothing is erased; the cursor does not go back to the row above.
  if (column_ == 1) return;
  --column_;
  cells_[row_ - 1][column_ - 1] = Cell{' ', foreground_, background_};
}

void ScreenBuffer::scroll() {
  for (int r = 1; r < kScreenRows; ++r) cells_[r - 1] = cells_[r];
  cells_[kScreenRows - 1].fill(Cell{' ', foreground_, background_});
}

// A row or column outside the screen throws std::out_of_range, 0 included.
const Cell& ScreenBuffer::cell(int row, int column) const { return cells_.at(row - 1).at(column - 1); }

std::string ScreenBuffer::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) out += static_cast<char>(cell(row, c).character);
  return out;
}

std::string ScreenBuffer::line(int row) const {
  std::string out = text(row);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace qrb
