/*
 * Drives TerminalKeyboard from a pipe and from a pseudo-terminal, and ScriptedKeyboard from a
 * string. The pipe tests write their input and close the writing end first, so the keys run out
 * and the end of input can be checked. In the pseudo-terminal tests the keyboard gets the slave
 * side, whose settings are read back with tcgetattr, while the master side does the typing.
 */
#include "platform/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "testing/screen_buffer.h"
#include "testing/scripted_keyboard.h"

namespace qrb::test {
namespace {

// A keyboard reading from a pipe that holds `input` and is then closed.
struct PipedKeyboard {
  explicit PipedKeyboard(const std::string& input) {
    int fds[2];
    // Nothing reads yet when the input is written, so it has to fit in the pipe's buffer.
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    (void)!::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    fd = fds[0];
    keyboard = std::make_unique<TerminalKeyboard>(fd);
  }
  ~PipedKeyboard() { ::close(fd); }
  int fd;
  std::unique_ptr<TerminalKeyboard> keyboard;
};

TEST(TerminalKeyboardTest, PipedBytesAreKeysAndLinesEndAtLf) {
  PipedKeyboard piped("C\r\n1:234/5\r\nq");
  TerminalKeyboard& kb = *piped.keyboard;
  ScreenBuffer screen;
  EXPECT_EQ(kb.poll(), "C");
  EXPECT_EQ(kb.poll(), "\r");
  EXPECT_EQ(kb.poll(), "\n");
  // The three polls took the C and its CR LF, so this line starts at the 1. Its own CR and LF are
  // both used up, which leaves only the q.
  EXPECT_EQ(kb.readLine(screen), "1:234/5");
  EXPECT_EQ(screen.line(1), "1:234/5");  // echoed
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_FALSE(kb.inputEnded());
  EXPECT_EQ(kb.readLine(screen), "q");  // end of input ends the last line
  EXPECT_EQ(kb.poll(), "");
  EXPECT_TRUE(kb.inputEnded());
}

TEST(TerminalKeyboardTest, AKeyCutsTheWaitShortAndEndedInputWaitsTheFullSecond) {
  PipedKeyboard piped("\nx");
  piped.keyboard->waitSecondOrKey();  // uses up the newline
  EXPECT_EQ(piped.keyboard->poll(), "x");
  auto start = std::chrono::steady_clock::now();
  piped.keyboard->waitSecondOrKey();
  auto waited = std::chrono::steady_clock::now() - start;
  // Ten milliseconds short of the second, as slack for rounding in the timer.
  EXPECT_GE(waited, std::chrono::milliseconds(990));
}

TEST(TerminalKeyboardTest, TerminalSettingsComeBackOnDestructionAndOnSigterm) {
  int master, slave;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  // Without line mode on at the start, the checks that it comes back would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    // The inner block ends the keyboard's life before the settings are read again.
    TerminalKeyboard kb(slave);
    termios during{};
    ::tcgetattr(slave, &during);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
  }
  termios after{};
  ::tcgetattr(slave, &after);
  EXPECT_TRUE(after.c_lflag & ICANON);

  // The settings belong to the terminal, not to the process, so the parent can see what the child
  // left behind. The child reaches its _exit only if the signal did not end it.
  pid_t child = ::fork();
  if (child == 0) {
    TerminalKeyboard kb(slave);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  ::tcgetattr(slave, &after);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  ::close(master);
  ::close(slave);
}

TEST(ScriptedKeyboardTest, BehavesLikePipedInput) {
  ScriptedKeyboard kb("A\r\nline\r\n");
  ScreenBuffer screen;
  EXPECT_EQ(kb.poll(), "A");
  // The poll took the A alone, so its CR LF is still there and reads as an empty line.
  EXPECT_EQ(kb.readLine(screen), "");  // the rest of the first line
  EXPECT_EQ(kb.readLine(screen), "line");
  EXPECT_TRUE(kb.inputEnded());
  kb.waitSecondOrKey();
  // With the input used up no key can cut the wait short, so it counts as a full one.
  EXPECT_EQ(kb.fullWaits(), 1);
}

}  // namespace
}  // namespace qrb::test

namespace qrb::test {
namespace {

TEST(TerminalKeyboardTest, BackspaceOnATerminalTakesBackTheEchoedCharacter) {
  int master, slave;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Made before the bytes are written, so the terminal has left line mode and the DEL (0x7F)
  // reaches readLine instead of being edited away by the terminal itself.
  TerminalKeyboard kb(slave);
  const char typed[] = "1:2/3x\x7f\r";
  ASSERT_EQ(::write(master, typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
  ScreenBuffer screen;
  EXPECT_EQ(kb.readLine(screen), "1:2/3");
  EXPECT_EQ(screen.line(1), "1:2/3");
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace qrb::test
