#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>

#include "platform/terminal_keyboard.h"
#include "setup/setup_session.h"

namespace qrb::test {
namespace {

TEST(SetupMenuTest, MainMenuCellByCell) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  EXPECT_EQ(s.run(""), kExitOk);
  const ScreenBuffer& menu = s.lastScreen();
  const std::string title = "QRB-IBBS Setup Utility v" QRB_VERSION;
  expectCells(menu, 1, 1, title, std::string(title.size(), '7'));
  EXPECT_EQ(menu.line(2), "");
  // The first "(" shows in the title's grey; the other brackets are green.
  expectCells(menu, 3, 1, "(C) Configure QRB-IBBS", "7b2" + std::string(19, 'a'));
  expectCells(menu, 4, 1, "(N) Nodelist Compiler", "2b2" + std::string(18, 'a'));
  expectCells(menu, 5, 1, "(Q) Quit Setup", "2f2" + std::string(11, 'a'));
  EXPECT_EQ(menu.line(6), "");
  EXPECT_EQ(menu.line(7), "");
  expectCells(menu, 8, 1, "Option:" + std::string(33, ' '), std::string(40, 'e'));
  EXPECT_EQ(menu.cursorRow(), 8);
  EXPECT_EQ(menu.cursorColumn(), 8);
  EXPECT_EQ(menu.foreground(), 15);
  for (int row = 9; row <= 25; ++row) EXPECT_EQ(menu.line(row), "") << row;
}

TEST(SetupMenuTest, QuitClearsToGreyAndTouchesNoFile) {
  for (const char* keys : {"Q", "q", "xz\n\n9Q", ""}) {
    MemoryBoard dir;
    MemorySetupSession s(dir);
    EXPECT_EQ(s.run(keys), kExitOk) << keys;
    EXPECT_EQ(s.p.keys.rest(), "") << keys;
    // Stray keys are ignored: the menu is drawn once and cleared once by Quit.
    EXPECT_EQ(s.clears(), 3) << keys;
    EXPECT_EQ(s.screens.now.line(1), "");
    EXPECT_EQ(s.screens.now.foreground(), 7);
    EXPECT_TRUE(dir.listNames(".").empty()) << keys;
  }
}

TEST(SetupMenuTest, LowerCaseLettersChooseLikeUpperCase) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  s.run("c");
  EXPECT_EQ(s.lastScreen().line(1), "QRB-IBBS Configuration Menu.");
  MemorySetupSession n(dir);
  n.run("n");
  EXPECT_EQ(n.lastScreen().line(2), "No configuration saved yet - use (C) first");
}

// On a terminal Right-arrow sends ESC [ C. It is one key without a character code, not
// an ESC, a "[" and a "C" that would open the configuration editor.
TEST(SetupMenuTest, RightArrowOnATerminalIsOneKeyThatChoosesNothing) {
  TempDir dir;
  int master, slave;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    TerminalKeyboard keys(slave);
    ASSERT_EQ(::write(master, "\x1b[C", 3), 3);
    std::string key;
    for (int tries = 0; (key = keys.poll()).empty() && tries < 200; ++tries) ::usleep(5000);
    EXPECT_EQ(key, std::string("\0C", 2));
    EXPECT_EQ(keys.poll(), "");
  }
  {
    TerminalKeyboard keys(slave);
    ASSERT_EQ(::write(master, "\x1b[CQ", 4), 4);
    // A run that went into the editor would wait there for ever: after 3 s the terminal
    // is hung up, which ends its input.
    std::atomic<bool> done{false};
    std::thread hangUp([&] {
      for (int waited = 0; !done && waited < 300; ++waited) ::usleep(10000);
      if (!done) ::close(std::exchange(master, -1));
    });
    SetupSession s;
    Platform platform{s.screens, keys, s.p.clock, s.p.files, s.p.commands};
    const int status = runProgram(platform, {"-SETUP"});
    done = true;
    hangUp.join();
    EXPECT_EQ(status, kExitOk);
    ASSERT_FALSE(s.screens.shots.empty());
    for (const ScreenBuffer& shot : s.screens.shots) EXPECT_NE(shot.line(1), "QRB-IBBS Configuration Menu.");
    EXPECT_EQ(s.lastScreen().line(1), "QRB-IBBS Setup Utility v" QRB_VERSION);
  }
  if (master >= 0) ::close(master);
  ::close(slave);
}

// Each of the editor and the compiler comes back to a freshly drawn main menu.
TEST(SetupMenuTest, EditorAndCompilerReturnToTheMainMenu) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  EXPECT_EQ(s.run("C\nX\nN\n \n"), kExitOk);
  EXPECT_EQ(s.lastScreen().line(1), "QRB-IBBS Setup Utility v" QRB_VERSION);
  EXPECT_EQ(s.lastScreen().cursorRow(), 8);
  EXPECT_EQ(s.lastScreen().cursorColumn(), 8);
}

// Piped keys that run out while the editor waits end the run like Quit: nothing typed
// so far is saved.
TEST(SetupMenuTest, EndOfInputInTheEditorQuitsWithoutSaving) {
  for (const char* keys : {"C", "C\nA\n9:9/9\n", "C\nK\nSmith, John\n", "C\nL\nHalf a line"}) {
    MemoryBoard dir;
    MemorySetupSession s(dir);
    EXPECT_EQ(s.run(keys), kExitOk) << keys;
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG")) << keys;
    EXPECT_EQ(s.screens.now.line(1), "");
    EXPECT_EQ(s.screens.now.foreground(), 7);
  }
}

}  // namespace
}  // namespace qrb::test
