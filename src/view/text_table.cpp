/*
 * Collects rows of cells and measures them only when rendering, because a column's width depends
 * on its header and on every row. The same line builder then writes headers, rule and rows.
 */
#include "view/text_table.h"

#include <algorithm>

namespace qrb::view {

size_t displayWidth(const std::string& text) {
  size_t width = 0;
  for (unsigned char b : text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the two bytes C3 A9
    // count as one.
    if ((b & 0xC0) != 0x80) ++width;
  }
  return width;
}

void TextTable::addRow(std::vector<std::string> cells) {
  // Gives every row one cell per column, which render relies on when it indexes widths and
  // columns_ by cell.
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

std::string TextTable::render() const {
  std::vector<size_t> widths;
  for (const TableColumn& c : columns_) widths.push_back(displayWidth(c.header));
  for (const auto& row : rows_) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(row[i]));
  }

  auto line = [&](const std::vector<std::string>& cells) {
    std::string out = "  ";
    for (size_t i = 0; i < cells.size(); ++i) {
      // The width is the maximum over all cells, so this unsigned subtraction cannot wrap.
      std::string pad(widths[i] - displayWidth(cells[i]), ' ');
      if (i > 0) out += "  ";
      out += columns_[i].align == Align::Right ? pad + cells[i] : cells[i] + pad;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\n";
  };

  std::vector<std::string> headers;
  std::vector<std::string> rules;
  for (size_t i = 0; i < columns_.size(); ++i) {
    headers.push_back(columns_[i].header);
    rules.emplace_back(widths[i], '-');
  }
  std::string out = line(headers) + line(rules);
  for (const auto& row : rows_) out += line(row);
  return out;
}

}  // namespace qrb::view
