#include "platform/ansi_console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/console_handles.h"

namespace qrb::test {
namespace {

// A pipe (a scheduler capturing the screen) gets the very bytes a POSIX terminal gets.
TEST(WindowsAnsiConsoleTest, APipeGetsTheBytesAsWritten) {
  struct Case {
    Charset set;
    const char* screen;
  } cases[] = {
      {Charset::Utf8, "\x1b[2J\x1b[H\x1b[13;59H\x1b[0;93;40m1:234/1 \xE2\x94\x82\r\n\x1b[0m"},
      {Charset::Cp437, "\x1b[2J\x1b[H\x1b[13;59H\x1b[0;93;40m1:234/1 \xB3\r\n\x1b[0m"},
      {Charset::Ascii, "\x1b[2J\x1b[H\x1b[13;59H\x1b[0;93;40m1:234/1 |\r\n\x1b[0m"},
  };
  for (const Case& c : cases) {
    StreamPipe screen, errors;
    {
      AnsiConsole con(screen.write, c.set, errors.write);
      con.clear();
      con.moveTo(13, 59);
      con.setColour(14, 0);
      con.writeLine("1:234/1 \xB3");
      con.reportError("qrb-ibbs: ERROR:002: open C:\\\x1b");
      con.resetTerminal();
    }
    EXPECT_EQ(screen.drained(), c.screen) << static_cast<int>(c.set);
    EXPECT_EQ(errors.drained(), "qrb-ibbs: ERROR:002: open C:\\?\n") << static_cast<int>(c.set);
  }
}

// The console obeys the escape sequences only in its virtual terminal mode, which the
// console sets on a console that was started without it, and gives back at its end: the
// command prompt after the run is as it was.
TEST(WindowsAnsiConsoleTest, TheConsoleIsSwitchedIntoVirtualTerminalModeAndBack) {
  const int fd = consoleStream("CONOUT$");
  QRB_NEEDS_CONSOLE(fd);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(handle, &before));
  ASSERT_TRUE(SetConsoleMode(handle, before & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING)));
  DWORD mode = 0;
  {
    AnsiConsole con(fd, Charset::Cp437);
    ASSERT_TRUE(GetConsoleMode(handle, &mode));
    EXPECT_NE(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u) << mode;
    EXPECT_NE(mode & ENABLE_PROCESSED_OUTPUT, 0u) << mode;
  }
  ASSERT_TRUE(GetConsoleMode(handle, &mode));
  EXPECT_EQ(mode, before & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING)) << "the mode found, given back";
  SetConsoleMode(handle, before);
  _close(fd);
}

}  // namespace
}  // namespace qrb::test
