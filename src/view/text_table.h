// TextTable: rows of UTF-8 cells laid out in aligned columns for the terminal.
#pragma once

#include <string>
#include <vector>

namespace qrb::view {

enum class Align { Left, Right };

struct TableColumn {
  std::string header;
  Align align = Align::Left;
};

class TextTable {
 public:
  explicit TextTable(std::vector<TableColumn> columns) : columns_(std::move(columns)) {}
  // Adds a row; missing cells are empty, extra cells are dropped.
  void addRow(std::vector<std::string> cells);
  bool empty() const { return rows_.empty(); }
  // The header line, a rule of dashes and one line per row, each indented by two blanks
  // and ended by '\n'. Columns are as wide as their widest cell (counted in characters,
  // not bytes) and two blanks apart; trailing blanks are not written.
  std::string render() const;

 private:
  std::vector<TableColumn> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// The number of characters (code points) of a UTF-8 text.
size_t displayWidth(const std::string& text);

}  // namespace qrb::view
