/*
 * Renders a small table and compares the whole text, so widths, alignment, the rule under the
 * header and line ends are all fixed.
 */
#include "view/text_table.h"

#include <gtest/gtest.h>

namespace qrb::view {
namespace {

TEST(TextTableTest, ColumnsAreAsWideAsTheirWidestCellInCharacters) {
  TextTable t({{"#", Align::Right}, {"Name"}, {"Score", Align::Right}});
  t.addRow({"1", "\xC3\x84rger", "1200"});  // Ä is two bytes, one character
  t.addRow({"10", "Bob", "-5"});
  // A short row is allowed: its missing cells stay empty and leave no trailing blanks.
  t.addRow({"3"});
  EXPECT_EQ(t.render(),
            "   #  Name   Score\n"
            "  --  -----  -----\n"
            "   1  \xC3\x84rger   1200\n"
            "  10  Bob       -5\n"
            "   3\n");
}

}  // namespace
}  // namespace qrb::view
