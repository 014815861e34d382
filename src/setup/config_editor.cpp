/*
 * Runs the configuration editor as a loop over one local set of working values. Each round reads
 * an option on the entry row, then changes a text, flips a flag, saves or leaves. Changes reach
 * only the working values until saveConfig is called, and the menu is redrawn from them after a
 * change. The end of input, at the option or within a field, leaves the editor without saving.
 */
#include "setup/config_editor.h"

#include <string>

#include "platform/dos_path.h"
#include "setup/config_menu.h"
#include "setup/input_item.h"
#include "setup/save_config.h"
#include "setup/working_config.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

inline constexpr int kEntryRow = 22;
const std::string kSixtyBlanks(60, ' ');
const std::string kSeventyBlanks(70, ' ');

// The option typed, upper-cased; nothing when input has ended.
std::optional<std::string> askOption(RunState& state) {
  Console& con = state.io.console;
  con.setColour(14, 0);
  con.moveTo(kEntryRow, 1);
  con.write(kSixtyBlanks);
  con.moveTo(kEntryRow, 1);
  con.writeLine("Option:");
  con.setColour(15, 0);
  // "Option:" fills columns 1 to 7, so typing starts at column 8.
  std::optional<std::string> item = inputItem(state, kEntryRow, 8);
  if (!item) return std::nullopt;
  con.moveTo(kEntryRow, 1);
  con.write(kSixtyBlanks);
  con.moveTo(kEntryRow + 1, 1);
  con.write(kSixtyBlanks);
  return upperAscii(*item);
}

// Asks for a new value of one text; an empty entry keeps the old one. False when input
// has ended.
bool enterText(RunState& state, WorkingConfig& working, int index) {
  const ConfigText& text = kConfigTexts[static_cast<size_t>(index)];
  Console& con = state.io.console;
  con.setColour(10, 0);
  con.moveTo(kEntryRow, 1);
  con.write(kSeventyBlanks);
  con.moveTo(kEntryRow, 1);
  con.writeLine(text.prompt);
  con.setColour(11, 0);
  std::optional<std::string> item = inputItem(state, kEntryRow, text.inputColumn);
  if (!item) return false;
  // The prompt's input is upper-cased only for texts marked so; others keep their case as typed.
  if (!item->empty()) working.texts[static_cast<size_t>(index)] = text.upperCase ? upperAscii(*item) : *item;
  return true;
}

// 0 and 5 swap; any other value, which only a file can hold, is left alone (false).
bool toggle(unsigned char& flag) {
  // Tests for the two known values rather than for zero and non-zero, so that a flag byte of, say,
  // 3 is not overwritten by a key press.
  if (flag == 0) {
    flag = kFlagOn;
  } else if (flag == kFlagOn) {
    flag = 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

ScreenEnd editConfig(RunState& state) {
  WorkingConfig working = loadWorkingConfig(state);
  drawConfigMenu(state, working);
  for (;;) {
    std::optional<std::string> option = askOption(state);
    if (!option) return ScreenEnd::InputEnded;
    // An empty entry or one of several characters is no option: "QX" neither saves nor leaves, it
    // just asks again.
    if (option->size() != 1) continue;
    char letter = (*option)[0];
    int text = configTextIndex(letter);
    // A negative index means the letter has no text behind it; only then are the flags and the
    // exits tried.
    if (text >= 0) {
      if (!enterText(state, working, text)) return ScreenEnd::InputEnded;
      drawConfigMenu(state, working);
    } else if (letter == 'I' || letter == 'J') {
      // The menu is redrawn only when the flag did change.
      if (toggle(letter == 'I' ? working.attachFlag : working.coordinatorFlag)) drawConfigMenu(state, working);
    } else if (letter == 'Q') {
      // When saveConfig gives false the loop goes on with the working values intact, so the user
      // can correct them, save again or leave with X.
      if (saveConfig(state, working)) return ScreenEnd::BackToMenu;
    } else if (letter == 'X') {
      return ScreenEnd::BackToMenu;
    }
  }
}

}  // namespace qrb
