/*
 * Checks how text is cut into lines and that reading a missing file fails without creating it.
 */
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/listing_lines.h"
#include "support/memory_platform.h"

namespace qrb::test {
namespace {

TEST(TextLinesTest, EveryLineEndOfADosShellEndsALine) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(splitTextLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  // The final line end adds no empty line, but the blank line before it is kept, as are trailing
  // spaces.
  EXPECT_EQ(splitTextLines("0.MSG   \n    1 File(s)\r\n\r\n"), (Lines{"0.MSG   ", "    1 File(s)", ""}));
  EXPECT_EQ(splitTextLines(""), Lines{});
}

TEST(TextLinesTest, AMissingFileIsAFailureAndIsNotCreated) {
  MemoryPlatform p;
  EXPECT_THROW(readTextLines(p.files, "NOLIST.DAT"), Failure);
  EXPECT_FALSE(p.board.fileExists("NOLIST.DAT"));
}

}  // namespace
}  // namespace qrb::test
