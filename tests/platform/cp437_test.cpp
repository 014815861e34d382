#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_board.h"

namespace qrb::test {
namespace {

// tests/fixtures/cp437/table.txt: the glyph of each byte, one line per byte, made with
// iconv's CP437 table (make-table.sh beside it).
std::vector<std::string> glyphTable() {
  const std::string text = readFile(fixturesPath() + "/cp437/table.txt");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(Cp437Test, EveryByteShowsTheGlyphOfAnIndependentTable) {
  const std::vector<std::string> table = glyphTable();
  ASSERT_EQ(table.size(), 256u);
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char b = static_cast<unsigned char>(byte);
    EXPECT_EQ(utf8(cp437Glyph(b)), table[b]) << "byte 0x" << std::hex << byte;
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(b))), table[b]) << "byte 0x" << std::hex << byte;
  }
}

}  // namespace
}  // namespace qrb::test
