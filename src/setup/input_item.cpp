/*
 * Takes one typed item and repeats the question until a line is accepted. inputItem handles the
 * screen and keyboard and gives each line to itemFromLine, which only judges the text. An empty
 * optional means "type again" from itemFromLine but "input has ended" from inputItem.
 */
#include "setup/input_item.h"

#include "setup/setup_input.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::string> itemFromLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  std::string item;
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    item = std::string(line.substr(i + 1, close - i - 1));
    i = close + 1;
  } else {
    size_t end = line.find(',', i);
    if (end == std::string_view::npos) end = line.size();
    item = std::string(line.substr(i, end - i));
    while (!item.empty() && isBlank(item.back())) item.pop_back();
    i = end;
  }
  // Both branches leave i just behind the item: a,b stops at the comma and is refused, while "a,b"
  // in quotes passes. An empty line passes too, as an empty item.
  for (; i < line.size(); ++i) {
    if (!isBlank(line[i])) return std::nullopt;
  }
  return item;
}

std::optional<std::string> inputItem(RunState& state, int row, int column) {
  Console& con = state.io.console;
  Keyboard& keys = state.io.keyboard;
  con.moveTo(row, column);
  con.write("? ");
  for (;;) {
    if (keys.inputEnded()) return std::nullopt;
    std::string line = keys.readLine(con);
    if (std::optional<std::string> item = itemFromLine(line)) return item;
    con.writeLine("Redo from start");
    con.write("? ");
  }
}

}  // namespace qrb
