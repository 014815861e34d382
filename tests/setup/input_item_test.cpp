/*
 * Checks how one typed line becomes one item: quotes protect blanks and commas, while a bare comma
 * or text after the closing quote refuses the line.
 */
#include <gtest/gtest.h>

#include "setup/input_item.h"

namespace qrb::test {
namespace {

TEST(InputItemTest, QuoteAndCommaRules) {
  struct Case {
    const char* line;
    // An empty string is an accepted, empty item; nullopt is a refusal.
    std::optional<std::string> item;
  } cases[] = {
      {"", ""},
      {" \t  ", ""},
      {"  abc def  ", "abc def"},
      {"abc\t", "abc"},
      {"\"  a, b  \"", "  a, b  "},
      {"  \"a, b\" \t ", "a, b"},
      {"\"open, to the end ", "open, to the end "},
      {"\"\"", ""},
      {"ab\"c", "ab\"c"},
      {"a,b", std::nullopt},
      {"a,", std::nullopt},
      {",", std::nullopt},
      {"\"a\"b", std::nullopt},
      {"\"a\",\"b\"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(itemFromLine(c.line), c.item) << '[' << c.line << ']';
}

}  // namespace
}  // namespace qrb::test
