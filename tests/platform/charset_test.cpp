/*
 * Checks how the terminal's character set is chosen, from a locale codeset, an override word or a
 * Windows code page, and how text is then fitted to that set. CP437 and UTF-8 texts go through
 * separate converters, and the last test covers single lines for the error stream. The tests share
 * no state; each passes the set in explicitly.
 */
#include "platform/charset.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace qrb::test {
namespace {

TEST(CharsetTest, LocaleCodesetsAndOverrideWords) {
  struct Case {
    const char* codeset;
    Charset set;
  } codesets[] = {{"UTF-8", Charset::Utf8},          {"utf8", Charset::Utf8},          {"IBM437", Charset::Cp437},
                  {"CP437", Charset::Cp437},         {"ANSI_X3.4-1968", Charset::Ascii}, {"ISO-8859-1", Charset::Ascii},
                  {"ISO-8859-15", Charset::Ascii},  {"", Charset::Ascii}};
  for (const Case& c : codesets) EXPECT_EQ(charsetOfCodeset(c.codeset), c.set) << c.codeset;

  // An unknown override word gives no set at all, while an unknown codeset falls back to Ascii:
  // "ISO-8859-1" is Ascii above but nullopt here.
  EXPECT_EQ(charsetNamed("utf-8"), Charset::Utf8);
  EXPECT_EQ(charsetNamed("UTF8"), Charset::Utf8);
  EXPECT_EQ(charsetNamed("cp437"), Charset::Cp437);
  EXPECT_EQ(charsetNamed("ASCII"), Charset::Ascii);
  for (const char* other : {"", "latin1", "ISO-8859-1", "utf-16", "cp850"}) EXPECT_EQ(charsetNamed(other), std::nullopt) << other;
}

TEST(CharsetTest, WindowsConsoleCodePages) {
  struct Case {
    unsigned codePage;
    Charset set;
  } pages[] = {{65001, Charset::Utf8}, {437, Charset::Cp437}, {850, Charset::Ascii}, {1252, Charset::Ascii},
               {20127, Charset::Ascii}, {0, Charset::Ascii},   {65000, Charset::Ascii}};
  for (const Case& c : pages) EXPECT_EQ(charsetOfCodePage(c.codePage), c.set) << c.codePage;
}

TEST(CharsetTest, ScreenTextsInEachSet) {
  struct Case {
    std::string cp437;
    // The explicit length 3 in the NUL case keeps the text from ending at its zero byte; that byte
    // becomes a blank in each set.
    std::string utf8, cp437Out, ascii;
  } cases[] = {
      {"\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘", "\xDA\xC4\xBF\xB3\xC0\xD9", "+-+|++"},
      {"\xC9\xCD\xBB\xBA\xC8\xBC\xC5\xB4", "╔═╗║╚╝┼┤", "\xC9\xCD\xBB\xBA\xC8\xBC\xC5\xB4", "+-+|++++"},
      {"\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2", "█▄▌▐▀░▒▓", "\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2", "########"},
      {"M\x81ller \x84\xE1", "Müller äß", "M\x81ller \x84\xE1", "M?ller ??"},
      {std::string("a\0b", 3), "a b", "a b", "a b"},
      // Control bytes in a text (a name from a file) never reach the terminal raw.
      {"\x1b[2J\x07\x7F", "←[2J•⌂", "?[2J??", "?[2J??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ForTerminal(c.cp437, Charset::Utf8), c.utf8);
    EXPECT_EQ(cp437ForTerminal(c.cp437, Charset::Cp437), c.cp437Out);
    EXPECT_EQ(cp437ForTerminal(c.cp437, Charset::Ascii), c.ascii);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (Charset set : {Charset::Cp437, Charset::Ascii}) {
    std::string out = cp437ForTerminal(all, set);
    // One byte in gives one byte out, so columns laid out in CP437 stay aligned.
    ASSERT_EQ(out.size(), 256u);
    for (size_t i = 0; i < out.size(); ++i) {
      auto b = static_cast<unsigned char>(out[i]);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F && (set == Charset::Cp437 || b < 0x80)) << i;
      if (set == Charset::Cp437 && i >= 0x80) {
        EXPECT_EQ(b, i);
      }
    }
  }
}

TEST(CharsetTest, Utf8OutputInEachSet) {
  EXPECT_EQ(utf8ForTerminal("Müller ┌─┐ █\n", Charset::Utf8), "Müller ┌─┐ █\n");
  EXPECT_EQ(utf8ForTerminal("Müller ┌─┐ █\n", Charset::Cp437), "M\x81ller \xDA\xC4\xBF \xDB\n");
  EXPECT_EQ(utf8ForTerminal("Müller ┌─┐ █\n", Charset::Ascii), "M?ller +-+ #\n");
  // What the set cannot show, bytes that are no UTF-8, and the glyphs of control bytes.
  for (Charset set : {Charset::Cp437, Charset::Ascii}) {
    EXPECT_EQ(utf8ForTerminal("€ \xFF \xC3 \xE2\x94 ☺ \xC0\xAF \xED\xA0\x80", set), "? ? ? ?? ? ?? ???") << int(set);
  }
  // Every glyph of the upper half comes back as its own byte.
  for (int b = 0x80; b < 0x100; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8ForTerminal(cp437ToUtf8(byte), Charset::Cp437), byte) << b;
    EXPECT_EQ(utf8ForTerminal(cp437ToUtf8(byte), Charset::Ascii), std::string(1, asciiFor(static_cast<unsigned char>(b))));
  }
}

TEST(CharsetTest, PlainLinesForTheErrorStream) {
  EXPECT_EQ(plainLine("open /srv/bbs/b\xC3\xB6rse/QRB-IBBS.LOG: No such file", Charset::Utf8),
            "open /srv/bbs/b\xC3\xB6rse/QRB-IBBS.LOG: No such file");
  EXPECT_EQ(plainLine("open /srv/bbs/b\xC3\xB6rse", Charset::Ascii), "open /srv/bbs/b??rse");
  // C2 9B decodes to one control character, U+009B, so it adds one mark; with CR, LF and 7F that
  // makes the four at the end.
  EXPECT_EQ(plainLine("open /in/QRO\x1b[2J\r\n\x7F\xC2\x9B", Charset::Utf8), "open /in/QRO?[2J????");
  EXPECT_EQ(plainLine("\xFFname\x94", Charset::Utf8), "?name?");
  EXPECT_EQ(plainLine("\xFFname\x94\x1b", Charset::Cp437), "\xFFname\x94?");
}

}  // namespace
}  // namespace qrb::test
