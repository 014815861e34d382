// Test support: a console that remembers every step word written on the status screen.
#pragma once

#include <string>
#include <vector>

#include "platform/screen_buffer.h"

namespace qrb::test {

// Passes everything to a screen buffer and records each text written at column 14 of
// the Local, Global and D-base rows as "row colour word" (the blanks that clear the
// field are not recorded).
class StepRecorder : public Console {
 public:
  explicit StepRecorder(ScreenBuffer& screen) : screen_(screen) {}
  void clear() override { screen_.clear(); }
  void moveTo(int row, int column) override {
    row_ = row;
    column_ = column;
    screen_.moveTo(row, column);
  }
  void setColour(int foreground, int background) override {
    colour_ = foreground;
    screen_.setColour(foreground, background);
  }
  void write(std::string_view text) override {
    bool stepRow = row_ == 13 || row_ == 15 || row_ == 17;
    if (stepRow && column_ == 14 && text.find_first_not_of(' ') != std::string_view::npos)
      steps.push_back(std::to_string(row_) + " " + std::to_string(colour_) + " " + std::string(text));
    column_ += static_cast<int>(text.size());
    screen_.write(text);
  }
  void eraseLeft() override { screen_.eraseLeft(); }
  void endLine() override {
    ++row_;
    column_ = 1;
    screen_.endLine();
  }

  std::vector<std::string> steps;

 private:
  ScreenBuffer& screen_;
  int row_ = 1;
  int column_ = 1;
  int colour_ = 7;
};

}  // namespace qrb::test
