/*
 * Checks how the configuration menu is drawn for default, edited and loaded settings. A session
 * takes its typed keys as one string, and its last screen is then compared with the expected rows,
 * texts and colours. Nothing here types Q, so edits stay within their run and the board folder
 * gets a record only where a test stores one first.
 */
#include <gtest/gtest.h>

#include "setup/setup_session.h"

namespace qrb::test {
namespace {

// One expected row; valueLength counts back from the end of text and marks where the label's
// colour gives way to the value's.
struct MenuRow {
  int row;
  std::string text;     // "(" letter ")" label value
  size_t valueLength;
  char letterColour;
  char valueColour;
};

void expectMenuRow(const ScreenBuffer& screen, const MenuRow& r) {
  // One colour digit per character: for "(A) Your Network Address: 0:0/0" that is 3 for the
  // bracketed letter, 23 for the label and 5 for the value, 31 in all. The subtraction is
  // unsigned, so valueLength must not exceed the text behind the letter.
  std::string colours = std::string("2") + r.letterColour + "2" +
                        std::string(r.text.size() - 3 - r.valueLength, 'a') +
                        std::string(r.valueLength, r.valueColour);
  expectCells(screen, r.row, 1, r.text, colours);
  // The whole line is compared as well, which catches stray text behind the value.
  EXPECT_EQ(screen.line(r.row), r.text) << "row " << r.row;
}

TEST(ConfigMenuTest, DefaultsCellByCell) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  s.run("C");
  const ScreenBuffer& menu = s.lastScreen();
  expectCells(menu, 1, 1, "QRB-IBBS Configuration Menu.", std::string(28, '7'));
  EXPECT_EQ(menu.line(2), "");
  const MenuRow rows[] = {
      {3, "(A) Your Network Address: 0:0/0", 5, 'e', 'f'},
      {4, "(B) Route To Address: 0:0/0", 5, 'e', 'f'},
      {5, "(C) QUORBA Path: C:\\QUORBA", 9, 'e', 'f'},
      {6, "(D) IBBS Path: C:\\QUORBA\\IBBS", 14, 'e', 'f'},
      {7, "(E) Data Path: C:\\QUORBA\\IBBS\\DATA", 19, 'e', 'f'},
      {8, "(F) *.MSG Path: C:\\FD\\NETMAIL", 13, 'e', 'f'},
      {9, "(G) File Path: C:\\FD\\FILE", 10, 'e', 'f'},
      {10, "(H) Logs Path: C:\\QUORBA\\IBBS\\LOG", 18, 'e', 'f'},
      {11, "(I) Attach Flag [Toggle]: HOLD", 4, 'e', 'f'},
      {12, "(J) Co Ordinator [Toggle]: NO", 2, 'e', 'f'},
      {13, "(K) Sysop Name: Full SysOp Name", 15, 'e', 'f'},
      {14, "(L) BBS Name: BBS Name", 8, 'e', 'f'},
      {15, "(Q) Exit & Save", 0, 'b', 'f'},
      {16, "(X) Exit NO Save", 0, 'f', 'f'},
  };
  for (const MenuRow& r : rows) expectMenuRow(menu, r);
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(menu.line(row), "") << row;
  // The option prompt: "Option:" in yellow on a cleared row, the "? " in bright white.
  expectCells(menu, 22, 1, "Option:? ", "eeeeeeeff");
  EXPECT_EQ(menu.text(22, 10, 51), std::string(51, ' '));
  // Column 60 is the last of the 51 blanks, and it carries the prompt's yellow.
  EXPECT_EQ(menu.cell(22, 60).foreground, 14);
  EXPECT_EQ(menu.line(23), "");
  // No file held a record: an empty one is left, as the load created it.
  EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG"));
}

TEST(ConfigMenuTest, CoordinatorShowsUsingNodelistAndRouteToKeepsItsValue) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  s.run("C\nB\n2:250/1\nJ\n");
  expectMenuRow(s.lastScreen(), {4, "(B) Route To Address: USING NODELIST", 14, 'e', 'd'});
  expectMenuRow(s.lastScreen(), {12, "(J) Co Ordinator [Toggle]: YES", 3, 'e', 'f'});

  MemorySetupSession again(dir);
  // The second address is typed while the flag is on and its row hides it; only the last J,
  // turning the flag off, brings 3:3/3 into view.
  again.run("C\nB\n2:250/1\nJ\nB\n3:3/3\nJ\n");
  expectMenuRow(again.lastScreen(), {4, "(B) Route To Address: 3:3/3", 5, 'e', 'f'});
  expectMenuRow(again.lastScreen(), {12, "(J) Co Ordinator [Toggle]: NO", 2, 'e', 'f'});
}

TEST(ConfigMenuTest, ValuesFromTheFileAreShownWithTheirBlanks) {
  MemoryBoard dir;
  ConfigRecord r;
  // Seven characters in a 35-byte field leave 28 blanks behind them; with the 26 of the label the
  // row is read over 61 columns.
  r.setText(config::ownAddress, "  1:2/3");
  r.setText(config::sysopName, "Ann");
  r.setByte(config::attachFlag, kFlagOn);
  dir.saveConfig(r);
  MemorySetupSession s(dir);
  s.run("C");
  const ScreenBuffer& menu = s.lastScreen();
  // The value is the whole 35-byte field.
  EXPECT_EQ(menu.text(3, 1, 61), "(A) Your Network Address:   1:2/3" + std::string(28, ' '));
  EXPECT_EQ(menu.text(11, 1), padded("(I) Attach Flag [Toggle]: CRASH", 80));
}

}  // namespace
}  // namespace qrb::test
