/*
 * Records each text with the cursor position and colour in force, and later picks the step words
 * out of that record by position. The two filters read only the recorded list, so a cleared screen
 * loses them nothing.
 */
#include "support/observed_run.h"

#include "app/program.h"

namespace qrb::test {

void RecordingConsole::write(std::string_view text) {
  // Recorded before the write, which moves the cursor: the entry must say where the text began.
  writes.push_back({screen_.cursorRow(), screen_.cursorColumn(), screen_.foreground(), std::string(text)});
  screen_.write(text);
}

std::vector<std::string> stepLines(const std::vector<ScreenWrite>& writes) {
  std::vector<std::string> lines;
  for (const ScreenWrite& w : writes) {
    bool stepRow = w.row == 13 || w.row == 15 || w.row == 17;
    if (stepRow && w.column == 14 && w.text.find_first_not_of(' ') != std::string::npos) {
      // Row 15, colour 7 and "Done" give "15 7 Done".
      lines.push_back(std::to_string(w.row) + " " + std::to_string(w.colour) + " " + w.text);
    }
  }
  return lines;
}

int runObserved(Platform& platform, const std::vector<std::string>& arguments) {
  return runProgram(platform, arguments);
}

std::vector<std::string> stepWords(const std::vector<ScreenWrite>& writes, int row) {
  std::vector<std::string> words;
  for (const ScreenWrite& w : writes) {
    if (w.row == row && w.column == 14 && w.text.find_first_not_of(' ') != std::string::npos) {
      words.push_back(std::to_string(w.colour) + ":" + w.text);
    }
  }
  return words;
}

}  // namespace qrb::test
