/*
 * Checks how TerminalKeyboard turns raw input into keys and lines, fed either by a pipe of plain
 * bytes or by key records written to the console itself. Each test queues its input first and then
 * takes it with poll, readLine or waitSecondOrKey, so an expectation holds only if the calls
 * before it took just their own part. EchoScreen stands in for the screen and keeps what readLine
 * echoes as one string. The console test works on a console that outlives the keyboard, so it
 * empties the input queue first and compares the input mode before and after.
 */
#include "platform/terminal_keyboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "platform/windows/console_handles.h"

namespace qrb::test {
namespace {

// What the keyboard echoes.
class EchoScreen : public Console {
 public:
  std::string text;
  void clear() override {}
  void moveTo(int, int) override {}
  void setColour(int, int) override {}
  void write(std::string_view t) override { text += t; }
  void endLine() override { text += "\n"; }
  // A mark instead of a removal, so a character typed and taken back still shows: a, x, backspace,
  // b gives "ax<b".
  void eraseLeft() override { text += "<"; }
};

long msSince(std::chrono::steady_clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Keys piped in (a scheduler's input) are bytes, as on Linux.
TEST(WindowsTerminalKeyboardTest, PipedBytesAreKeysAndLinesEndAtLf) {
  StreamPipe keys;
  keys.put("aC:\\FD\\NETMAIL\r\nx");
  // With the write end closed, the reader meets the end of the input after "x"; an open empty pipe
  // would only look quiet.
  keys.closeWrite();
  TerminalKeyboard keyboard(keys.read);
  EchoScreen screen;
  EXPECT_EQ(keyboard.poll(), "a");
  EXPECT_EQ(keyboard.readLine(screen), "C:\\FD\\NETMAIL");
  EXPECT_EQ(screen.text, "C:\\FD\\NETMAIL\n");
  EXPECT_EQ(keyboard.poll(), "x");
  // Taking the last byte does not report the end; the next poll, which finds nothing, does.
  EXPECT_FALSE(keyboard.inputEnded());
  EXPECT_EQ(keyboard.poll(), "");
  EXPECT_TRUE(keyboard.inputEnded());
}

TEST(WindowsTerminalKeyboardTest, AKeyCutsTheWaitShortAndAnOpenEmptyPipeWaitsTheSecond) {
  StreamPipe quiet;
  TerminalKeyboard waiting(quiet.read);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(waiting.poll(), "");
  waiting.waitSecondOrKey();
  // Slightly under 1000 ms leaves room for timer rounding; the upper bound leaves room for a slow
  // machine.
  EXPECT_GE(msSince(start), 990);
  EXPECT_LT(msSince(start), 3000);

  StreamPipe pressed;
  pressed.put("k");
  TerminalKeyboard keyed(pressed.read);
  start = std::chrono::steady_clock::now();
  keyed.waitSecondOrKey();
  EXPECT_LT(msSince(start), 500);
  // The wait takes the key that ended it, so nothing is left to poll.
  EXPECT_EQ(keyed.poll(), "");
}

INPUT_RECORD keyDown(char c, WORD virtualKey = 0) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = TRUE;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  r.Event.KeyEvent.uChar.AsciiChar = c;
  return r;
}

INPUT_RECORD keyUp(char c) {
  INPUT_RECORD r = keyDown(c);
  r.Event.KeyEvent.bKeyDown = FALSE;
  return r;
}

// The console's key events: characters as themselves, the cursor keys as DOS gives them
// (NUL and a code), key releases and keys without a character as nothing; a line typed
// with a backspace is echoed and taken back; the console's input mode comes back.
TEST(WindowsTerminalKeyboardTest, ConsoleKeysLinesAndTheModeGivenBack) {
  const int fd = consoleStream("CONIN$");
  QRB_NEEDS_CONSOLE(fd);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  FlushConsoleInputBuffer(handle);
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(handle, &before));
  {
    // The inner block ends this keyboard's life before the mode is read again below.
    TerminalKeyboard keyboard(fd);
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(handle, &mode));
    EXPECT_EQ(mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u) << mode;
    // Processed input stays on, so Ctrl-C still raises its event instead of arriving as a
    // character.
    EXPECT_NE(mode & ENABLE_PROCESSED_INPUT, 0u) << mode;

    INPUT_RECORD events[] = {keyDown('q'), keyUp('q'), keyDown(0, VK_SHIFT), keyDown(0, VK_UP), keyDown(0, VK_LEFT),
                             keyDown('a'), keyDown('x'), keyDown('\b'), keyDown('b'), keyDown('\r')};
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputA(handle, events, sizeof events / sizeof events[0], &written));
    ASSERT_EQ(written, sizeof events / sizeof events[0]);
    EXPECT_EQ(keyboard.poll(), "q");
    // The length is given because the text starts with NUL, which would otherwise end it at once.
    EXPECT_EQ(keyboard.poll(), std::string("\0A", 2));
    EXPECT_EQ(keyboard.poll(), std::string("\0D", 2));
    EchoScreen screen;
    EXPECT_EQ(keyboard.readLine(screen), "ab");
    EXPECT_EQ(screen.text, "ax<b\n");
    EXPECT_EQ(keyboard.poll(), "");
    EXPECT_FALSE(keyboard.inputEnded());
  }
  DWORD after = 0;
  ASSERT_TRUE(GetConsoleMode(handle, &after));
  EXPECT_EQ(after, before);
  _close(fd);
}

}  // namespace
}  // namespace qrb::test
