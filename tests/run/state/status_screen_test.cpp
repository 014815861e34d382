/*
 * Checks the drawn status screen by reading characters and colours back from the test platform's
 * screen. The fixture draws it before each test body runs, so a test either inspects that fresh
 * drawing or writes step words, a caption and values over it first. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include "run/state/activity_log.h"
#include "run/state/status_screen.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

class StatusScreenTest : public ::testing::Test {
 protected:
  StatusScreenTest() : state(p.platform) { drawStatusScreen(state); }
  void expectText(int row, int column, const std::string& text, int colour) {
    EXPECT_EQ(p.screen.text(row, column, static_cast<int>(text.size())), text) << "row " << row;
    // Blanks in the text are checked for colour too, so the leading blank of a frame row must also
    // be green.
    for (size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(p.screen.cell(row, column + static_cast<int>(i)).foreground, colour) << row << "," << column + i;
    }
  }
  // Must stay declared before state: members are built in this order, and state is given
  // p.platform.
  TestPlatform p;
  RunState state;
};

TEST_F(StatusScreenTest, LogoLiesInItsRowsAndColumnsInMagentaBlocks) {
  const int firstColumn[4] = {12, 15, 13, 12};
  const int length[4] = {70, 69, 70, 70};
  for (int i = 0; i < 4; ++i) {
    int row = 2 + i;
    std::string line = p.screen.line(row);
    // The size runs from column 1 to the last block, so 70 with a first column of 12 means a row
    // 59 columns wide.
    EXPECT_EQ(static_cast<int>(line.size()), length[i]) << row;
    EXPECT_EQ(static_cast<int>(line.find_first_not_of(' ')) + 1, firstColumn[i]) << row;
    for (int c = 1; c <= 80; ++c) {
      // Unsigned, because codes such as 219 would be negative where char is signed.
      unsigned char ch = p.screen.cell(row, c).character;
      EXPECT_TRUE(ch == ' ' || (ch >= 219 && ch <= 223)) << row << "," << c;
      if (ch != ' ') {
        EXPECT_EQ(p.screen.cell(row, c).foreground, 5);
      }
    }
  }
  EXPECT_EQ(p.screen.line(1), "");
  EXPECT_EQ(p.screen.line(6), "");
}

TEST_F(StatusScreenTest, FramePanelAndLabels) {
  expectText(7, 20, "Ver " QRB_VERSION, 12);
  EXPECT_EQ(p.screen.line(7), std::string(19, ' ') + "Ver " QRB_VERSION);
  expectText(8, 1, " \xDA" + std::string(76, '\xC4') + "\xBF", 2);
  for (int row = 9; row <= 20; ++row) {
    EXPECT_EQ(p.screen.cell(row, 2).character, 0xB3);
    EXPECT_EQ(p.screen.cell(row, 79).character, 0xB3);
    EXPECT_EQ(p.screen.cell(row, 79).foreground, 2);
    EXPECT_EQ(p.screen.cell(row, 80).character, ' ');
  }
  expectText(21, 1, " \xC0" + std::string(76, '\xC4') + "\xD9", 2);
  expectText(11, 8, "IBBS Status", 10);
  expectText(13, 6, "Local : ", 11);
  expectText(15, 6, "Global: ", 11);
  expectText(17, 6, "D-base: ", 11);
  expectText(15, 50, "Packets: ", 11);
  expectText(13, 50, "To Node: ", 11);
  EXPECT_EQ(p.screen.foreground(), 7);
}

TEST_F(StatusScreenTest, StepWordsReplaceEachOtherAndCaptionsKeepTheFrame) {
  showStep(state, kLocalRow, kLightGreen, "Scanning");
  showStep(state, kLocalRow, kYellow, "Complete");
  expectText(13, 14, "Complete", 14);
  EXPECT_EQ(p.screen.text(13, 14, 15), "Complete       ");
  // Done is shorter than Processing, so leftover letters would show; 15 columns must read as 4
  // letters and 11 blanks.
  showStep(state, kDatabaseRow, kBrightWhite, "Processing");
  showStep(state, kDatabaseRow, kYellow, "Done");
  EXPECT_EQ(p.screen.text(17, 14, 15), "Done           ");

  TempDir dir;
  makeDirs("L");
  state.settings.logDirectory = "L";
  // showMode also writes a log line, so the log is open before it and closed before the file is
  // read back.
  openLog(state);
  showMode(state, " CO-ORDINATOR OUTBOUND ", 28);
  closeLog(state);
  expectText(9, 28, " CO-ORDINATOR OUTBOUND ", 15);
  EXPECT_EQ(p.screen.cell(9, 2).character, 0xB3);
  EXPECT_EQ(p.screen.cell(9, 79).character, 0xB3);
  EXPECT_NE(readFile("L/QRB-IBBS.LOG").find("QR202 Starting QRB-IBBS in CO-ORDINATOR OUTBOUND Mode\r\n"),
            std::string::npos);

  showValue(state, kLocalRow, "10:100/1000");
  // Five characters cover "10:10" and leave "0/1000" standing.
  showValue(state, kLocalRow, "1:2/3");
  expectText(13, 59, "1:2/3", 14);
  EXPECT_EQ(p.screen.text(13, 59, 11), "1:2/30/1000");  // the longer value is not cleared
}

}  // namespace
}  // namespace qrb::test
