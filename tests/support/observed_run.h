// Test support: a run whose screen writes are recorded and whose last screen is kept.
#pragma once

#include <string>
#include <vector>

#include "support/memory_platform.h"
#include "support/test_board.h"

namespace qrb::test {

// One text written to the screen: where, in which colour.
struct ScreenWrite {
  int row, column, colour;
  std::string text;
  bool operator==(const ScreenWrite&) const = default;
};

// Passes everything to a ScreenBuffer and records every write.
class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(ScreenBuffer& screen) : screen_(screen) {}
  void clear() override { screen_.clear(); }
  void moveTo(int row, int column) override { screen_.moveTo(row, column); }
  void setColour(int foreground, int background) override { screen_.setColour(foreground, background); }
  void write(std::string_view text) override;
  void endLine() override { screen_.endLine(); }
  void eraseLeft() override { screen_.eraseLeft(); }
  std::vector<ScreenWrite> writes;

 private:
  ScreenBuffer& screen_;
};

// No keys; the final one-second wait keeps a copy of the screen as it stood before the
// run cleared it.
class SnapshotKeyboard : public Keyboard {
 public:
  explicit SnapshotKeyboard(ScreenBuffer& screen) : screen_(screen) {}
  std::string poll() override { return ""; }
  std::string readLine(Console&) override { return ""; }
  void waitSecondOrKey() override { last = screen_; }
  bool inputEnded() const override { return true; }
  ScreenBuffer last;

 private:
  ScreenBuffer& screen_;
};

// The step words among the writes, in order, as "row colour word": every text written
// at column 14 of the Local, Global and D-base rows, the clearing blanks left out.
std::vector<std::string> stepLines(const std::vector<ScreenWrite>& writes);

// The words written at column 14 of a row, blanks left out, as "colour:word".
std::vector<std::string> stepWords(const std::vector<ScreenWrite>& writes, int row);
// Runs the program in-process on the platform, as the binary would with these arguments.
int runObserved(Platform& platform, const std::vector<std::string>& arguments);

// A run on the platform of doubles `Base` (TestPlatform over the current folder, or
// MemoryPlatform over a board in memory, given to the constructor) with its screen
// writes recorded.
template <typename Base>
struct Observed {
  template <typename... Over>
  explicit Observed(Over&... over) : base(over...) {}
  Base base;
  RecordingConsole console{base.screen};
  SnapshotKeyboard keys{base.screen};
  Platform platform{console, keys, base.clock, base.files, base.commands};

  int run(const std::vector<std::string>& arguments) { return runObserved(platform, arguments); }
  // The words written at column 14 of a row, blanks left out, as "colour:word".
  std::vector<std::string> stepWords(int row) const { return test::stepWords(console.writes, row); }
  // The last screen before the run ended.
  const ScreenBuffer& screen() const { return keys.last; }
};

using ObservedPlatform = Observed<TestPlatform>;
using ObservedMemoryPlatform = Observed<MemoryPlatform>;

}  // namespace qrb::test
