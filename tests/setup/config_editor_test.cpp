#include <gtest/gtest.h>

#include "setup/setup_session.h"

namespace qrb::test {
namespace {

// The menu row after the keys: its text and nothing but blanks behind it.
void expectRow(const MemorySetupSession& s, int row, const std::string& text, const std::string& keys) {
  EXPECT_EQ(s.lastScreen().text(row), padded(text, 80)) << keys;
}

TEST(ConfigEditorTest, FieldEntryRules) {
  struct Case {
    const char* keys;
    int row;
    std::string shown;
  } cases[] = {
      // Folders are upper-cased (a to z only) and lose their outer blanks.
      {"C\nC\n   c:\\bbs\\quorba\xe4  \n", 5, "(C) QUORBA Path: C:\\BBS\\QUORBA\xe4"},
      {"C\nh\n\t d:\\logs\n", 10, "(H) Logs Path: D:\\LOGS"},
      // Names are kept as typed, without the outer blanks.
      {"C\nK\n  Ann de Vries  \n", 13, "(K) Sysop Name: Ann de Vries"},
      {"C\nl\n\"  Smith, John's BBS \"  \n", 14, "(L) BBS Name:   Smith, John's BBS "},
      {"C\nL\n\"No closing quote, here\n", 14, "(L) BBS Name: No closing quote, here"},
      {"C\nA\n2:250/105\n", 3, "(A) Your Network Address: 2:250/105"},
      // An empty or all-blank entry keeps the value; so does "".
      {"C\nK\nAnn\nK\n\nK\n   \nK\n\"\"\n", 13, "(K) Sysop Name: Ann"},
      // A refused line is typed again; the next good one counts.
      {"C\nK\nSmith, John\n\"Smith, John\"\n", 13, "(K) Sysop Name: Smith, John"},
      {"C\nK\n\"Smith\" John\nJohn\n", 13, "(K) Sysop Name: John"},
  };
  for (const Case& c : cases) {
    MemoryBoard dir;
    MemorySetupSession s(dir);
    s.run(c.keys);
    expectRow(s, c.row, c.shown, c.keys);
  }
}

TEST(ConfigEditorTest, EntryPromptsAndInputColumns) {
  struct Case {
    char letter;
    std::string prompt;
    int column;
  } cases[] = {
      {'A', "Your Network Address : ", 25},
      {'B', "Route to Address : ", 20},
      {'C', "Full Path to QUORBA SLOTS [NO \\]:", 35},
      {'D', "Full Path to QRB-IBBS [NO \\]:", 31},
      {'E', "Full Path to IBBS Data Dir [NO \\]:", 36},
      {'F', "Full Path to *.MSG Dir [NO \\]:", 32},
      {'G', "Path to Inbound Files Dir [NO \\]:", 35},
      {'H', "Path to QRB-IBBS Log Files Dir [NO \\]:", 40},
      {'K', "Full Sysop Name : ", 19},
      {'L', "Full BBS Name : ", 17},
  };
  for (const Case& c : cases) {
    MemoryBoard dir;
    MemorySetupSession s(dir);
    s.run(std::string("C\n") + c.letter + "\n");
    const ScreenBuffer& screen = s.lastScreen();
    expectCells(screen, 22, 1, c.prompt, colourRun(c.prompt, 'a'));
    expectCells(screen, 22, c.column, "? ", "bb");
    EXPECT_EQ(screen.text(22, 1, c.column - 1), padded(c.prompt, static_cast<size_t>(c.column - 1))) << c.letter;
    EXPECT_EQ(screen.text(22, c.column + 2), std::string(80 - c.column - 1, ' ')) << c.letter;
  }
}

TEST(ConfigEditorTest, RedoFromStartBelowTheRefusedLine) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  s.run("C\nK\nSmith, John\n");
  const ScreenBuffer& screen = s.lastScreen();
  EXPECT_EQ(screen.line(22), "Full Sysop Name : ? Smith, John");
  EXPECT_EQ(screen.line(23), "Redo from start");
  EXPECT_EQ(screen.line(24), "?");
  EXPECT_EQ(screen.cell(23, 1).foreground, 11);
}

// An option longer than one letter, or one not on the menu, is asked again in place.
TEST(ConfigEditorTest, OtherOptionsAreAskedAgainWithoutARedraw) {
  MemoryBoard dir;
  MemorySetupSession plain(dir);
  plain.run("C");
  for (const char* keys : {"C\nAB\n", "C\nqx\n\n  \nZ\n9\n", "C\n\"Q \"\n"}) {
    MemorySetupSession s(dir);
    s.run(keys);
    EXPECT_EQ(s.clears(), plain.clears()) << keys;
    EXPECT_EQ(s.lastScreen().line(22), "Option:?") << keys;
    EXPECT_EQ(s.lastScreen().line(23), "") << keys;
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG")) << keys;
  }
  // A quoted single letter is that letter.
  MemorySetupSession quoted(dir);
  quoted.run("C\n\" i\"\n");
  EXPECT_EQ(quoted.lastScreen().line(11), "(I) Attach Flag [Toggle]: HOLD");
  quoted.run("C\n\"i\"\n");
  EXPECT_EQ(quoted.lastScreen().line(11), "(I) Attach Flag [Toggle]: CRASH");
}

TEST(ConfigEditorTest, TogglesSwapZeroAndFive) {
  MemoryBoard dir;
  MemorySetupSession once(dir);
  once.run("C\nI\nj\n");
  EXPECT_EQ(once.lastScreen().line(11), "(I) Attach Flag [Toggle]: CRASH");
  EXPECT_EQ(once.lastScreen().line(12), "(J) Co Ordinator [Toggle]: YES");
  MemorySetupSession twice(dir);
  twice.run("C\nI\ni\n");
  EXPECT_EQ(twice.lastScreen().line(11), "(I) Attach Flag [Toggle]: HOLD");
}

// A flag byte other than 0 and 5 shows as off, is left alone by its toggle (no redraw)
// and is written back unchanged.
TEST(ConfigEditorTest, OddFlagBytesAreLeftAlone) {
  MemoryBoard dir;
  ConfigRecord r;
  r.setText(config::ownAddress, "1:2/3");
  r.setText(config::routeTo, "1:2/1");
  r.setByte(config::attachFlag, 3);
  r.setByte(config::coordinatorFlag, 1);
  dir.saveConfig(r);
  MemorySetupSession plain(dir);
  plain.run("C");
  MemorySetupSession s(dir);
  s.run("C\nI\nJ\n");
  EXPECT_EQ(s.clears(), plain.clears());
  EXPECT_EQ(s.lastScreen().line(11), "(I) Attach Flag [Toggle]: HOLD");
  EXPECT_EQ(s.lastScreen().line(12), "(J) Co Ordinator [Toggle]: NO");
  EXPECT_EQ(s.lastScreen().line(4), "(B) Route To Address: 1:2/1");
  MemorySetupSession save(dir);
  save.run("C\nI\nJ\nQ\n");
  std::string saved = dir.readFile("QRB-IBBS.CFG");
  ASSERT_EQ(saved.size(), 506u);
  EXPECT_EQ(saved[config::attachFlag], 3);
  EXPECT_EQ(saved[config::coordinatorFlag], 1);
}

TEST(ConfigEditorTest, ExitWithoutSaveDropsTheEditsAndCReloads) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  s.run("C\nK\nAnn\nX\nC");
  EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG"));
  EXPECT_EQ(s.lastScreen().line(13), "(K) Sysop Name: Full SysOp Name");
}

TEST(ConfigEditorTest, LongTextsShowWholeUntilSaved) {
  MemoryBoard dir;
  std::string name(40, 'n');
  MemorySetupSession s(dir);
  s.run("C\nK\n" + name + "\n");
  EXPECT_EQ(s.lastScreen().line(13), "(K) Sysop Name: " + name);
}

}  // namespace
}  // namespace qrb::test
