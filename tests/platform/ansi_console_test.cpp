/*
 * Pins the exact bytes a terminal receives for colours, code page 437 text and whole console
 * calls. The first two tests check the conversion functions alone. The last two drive an
 * AnsiConsole into pipes, close the writing ends and compare all that arrived.
 */
#include "platform/ansi_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace qrb::test {
namespace {

TEST(AnsiConsoleTest, DosColoursMapOntoAnsiNumbers) {
  struct Case {
    int dos;
    // DOS and ANSI number blue and red the other way round, so 1 gives 34 and 4 gives 31. Bright
    // colours start at 8 and move to the 90s: 12 is 8 + 4, hence 91.
    const char* sgr;
  } cases[] = {{0, "\x1b[0;30;40m"}, {1, "\x1b[0;34;40m"}, {2, "\x1b[0;32;40m"},  {4, "\x1b[0;31;40m"},
               {5, "\x1b[0;35;40m"}, {6, "\x1b[0;33;40m"}, {7, "\x1b[0;37;40m"},  {9, "\x1b[0;94;40m"},
               {10, "\x1b[0;92;40m"}, {11, "\x1b[0;96;40m"}, {12, "\x1b[0;91;40m"}, {14, "\x1b[0;93;40m"},
               {15, "\x1b[0;97;40m"}};
  for (const Case& c : cases) EXPECT_EQ(ansiColour(c.dos, 0), c.sgr) << c.dos;
}

TEST(AnsiConsoleTest, CodePage437BytesReachTheTerminalAsUtf8) {
  struct Case {
    std::string cp437;
    std::string utf8;
  } cases[] = {{"\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘"}, {"\xDB\xDC\xDD\xDE\xDF", "█▄▌▐▀"},
               {"M\x81ller \x84 \x94", "Müller ä ö"},  {std::string("a\0b", 3), "a b"}};
  for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.cp437), c.utf8);
  // Every byte becomes valid UTF-8: no raw 8-bit byte stands alone.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string out = cp437ToUtf8(all);
  for (size_t i = 0; i < out.size();) {
    auto lead = static_cast<unsigned char>(out[i]);
    // Three bytes are the longest form expected, as code page 437 has no glyph beyond U+FFFF. A
    // sequence cut short at the end meets the string's terminating zero, which is no continuation
    // byte, and fails.
    size_t len = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
    ASSERT_TRUE(lead < 0x80 || lead >= 0xC2) << i;
    for (size_t k = 1; k < len; ++k) ASSERT_EQ(static_cast<unsigned char>(out[i + k]) & 0xC0, 0x80);
    i += len;
  }
}

TEST(AnsiConsoleTest, WritesCursorColourAndTextSequences) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    // The inner scope ends the console's life while its descriptor is still open.
    AnsiConsole con(fds[1], Charset::Utf8);
    con.clear();
    con.moveTo(13, 59);
    con.setColour(14, 0);
    con.writeLine("1:234/1 \xB3");
  }
  ::close(fds[1]);
  char buf[256];
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "\x1b[2J\x1b[H\x1b[13;59H\x1b[0;93;40m1:234/1 │\r\n");
}

// Reads what is in a pipe once its writing end is closed.
std::string drained(int fd) {
  // Reading ends at end of file, so a writing end left open would block here for good. The
  // descriptor is closed too; callers must not close it again.
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

TEST(AnsiConsoleTest, TextsInTheTerminalsSetErrorLinesApartAndAResetAtTheEnd) {
  struct Case {
    Charset set;
    const char* screen;
    // Error text passes by bytes, not through code page 437: the two bytes of ö stay as they are
    // in the first two sets and become two question marks in Ascii.
    const char* error;
  } cases[] = {
      {Charset::Utf8, "\x1b[0;32;40m ┌──┐ █ Müller\r\n\x1b[0;37;40m\x1b[0m", "qrb-ibbs: ERROR:002: open /b\xC3\xB6rse/?: No such\n"},
      {Charset::Cp437, "\x1b[0;32;40m \xDA\xC4\xC4\xBF \xDB M\x81ller\r\n\x1b[0;37;40m\x1b[0m",
       "qrb-ibbs: ERROR:002: open /b\xC3\xB6rse/?: No such\n"},
      {Charset::Ascii, "\x1b[0;32;40m +--+ # M?ller\r\n\x1b[0;37;40m\x1b[0m", "qrb-ibbs: ERROR:002: open /b??rse/?: No such\n"},
  };
  for (const Case& c : cases) {
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    {
      AnsiConsole con(out[1], c.set, err[1]);
      con.setColour(2, 0);
      con.writeLine(" \xDA\xC4\xC4\xBF \xDB M\x81ller");
      con.reportError("qrb-ibbs: ERROR:002: open /b\xC3\xB6rse/\x1b: No such");
      con.setColour(7, 0);
      con.resetTerminal();
    }
    ::close(out[1]);
    ::close(err[1]);
    EXPECT_EQ(drained(out[0]), c.screen) << static_cast<int>(c.set);
    EXPECT_EQ(drained(err[0]), c.error) << static_cast<int>(c.set);
  }
}

}  // namespace
}  // namespace qrb::test
