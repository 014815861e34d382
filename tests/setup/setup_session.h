// Test support for the setup screens: a session run on scripted keys that keeps every
// screen as it stood when it was cleared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "support/memory_platform.h"
#include "support/test_board.h"

namespace qrb::test {

// A console that keeps a copy of the screen each time it is cleared.
class ScreenHistory : public Console {
 public:
  void clear() override {
    shots.push_back(now);
    now.clear();
  }
  void moveTo(int row, int column) override { now.moveTo(row, column); }
  void setColour(int foreground, int background) override { now.setColour(foreground, background); }
  void write(std::string_view text) override { now.write(text); }
  void endLine() override { now.endLine(); }
  void eraseLeft() override { now.eraseLeft(); }
  void reportError(std::string_view line) override { now.reportError(line); }

  ScreenBuffer now;
  std::vector<ScreenBuffer> shots;  // the screens in the order they were cleared
};

// One -SETUP run on the platform of doubles `Base` (TestPlatform over the current
// folder, or MemoryPlatform over a board in memory, given to the constructor). When the
// keys are used up the run ends as on Quit, which clears the screen: lastScreen() is the
// screen that was showing then.
template <typename Base>
struct SetupSessionOn {
  template <typename... Over>
  explicit SetupSessionOn(Over&... over) : p(over...) {}
  Base p;
  ScreenHistory screens;
  int status = -1;

  int run(const std::string& keys) {
    p.setKeys(keys);
    Platform platform{screens, p.keys, p.clock, p.files, p.commands};
    status = runProgram(platform, {"-SETUP"});
    return status;
  }
  const ScreenBuffer& lastScreen() const { return screens.shots.back(); }
  int clears() const { return static_cast<int>(screens.shots.size()); }
};

using SetupSession = SetupSessionOn<TestPlatform>;
using MemorySetupSession = SetupSessionOn<MemoryPlatform>;

// Checks the characters of a row from a column on, and their colours: one hex digit per
// cell ("a" light green, "f" bright white), all on black.
inline void expectCells(const ScreenBuffer& screen, int row, int column, const std::string& text,
                        const std::string& colours) {
  ASSERT_EQ(text.size(), colours.size()) << text;
  EXPECT_EQ(screen.text(row, column, static_cast<int>(text.size())), text) << "row " << row;
  for (size_t i = 0; i < text.size(); ++i) {
    const Cell& cell = screen.cell(row, column + static_cast<int>(i));
    EXPECT_EQ(cell.foreground, std::stoi(colours.substr(i, 1), nullptr, 16))
        << "row " << row << " column " << column + static_cast<int>(i) << " '" << text[i] << "'";
    EXPECT_EQ(cell.background, 0) << "row " << row << " column " << column + static_cast<int>(i);
  }
}

// A colour string of one digit repeated for a text.
inline std::string colourRun(const std::string& text, char colour) { return std::string(text.size(), colour); }

// A text padded with blanks to a width, or cut at it.
inline std::string padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace qrb::test
