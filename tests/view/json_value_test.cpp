/*
 * Checks the JSON writer from both ends: how one string is quoted, and how a tree of values is
 * laid out by dump(). The expected texts are compared byte for byte, so indentation and member
 * order count as well.
 */
#include "view/json_value.h"

#include <gtest/gtest.h>

namespace qrb::view {
namespace {

TEST(JsonValueTest, StringsAreEscapedAndAlwaysValidUtf8) {
  // Bytes that form no valid UTF-8 give one U+FFFD each, so the three bytes of the surrogate
  // become three marks. The string with a NUL is built with its length, as a plain literal would
  // end at the first byte.
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
      {"\xC3\x84rger \xE2\x96\x91", "\"\xC3\x84rger \xE2\x96\x91\""},  // valid UTF-8 passes unchanged
      {"\xFF", "\"\xEF\xBF\xBD\""},                                    // a lone 8-bit byte
      {"\xC3", "\"\xEF\xBF\xBD\""},                                    // a cut sequence
      {"\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                    // an overlong NUL
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},    // a surrogate
      {"a\xC2\x9B" "2J\xC2\x80", "\"a\\u009b2J\\u0080\""},                // C1 controls (CSI) as UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

TEST(JsonValueTest, DumpsNestedValuesInInsertionOrder) {
  JsonValue list = JsonValue::array();
  list.push(1).push("x").push(JsonValue()).push(JsonValue::object()).push(JsonValue::array());
  JsonValue doc = JsonValue::object();
  // The lowest 32-bit value, passed as 64 bits, must keep its sign and digits.
  doc.set("z", true).set("a", list).set("n", int64_t{-2147483648LL});
  doc.set("z", false);  // keeps its first place
  EXPECT_EQ(doc.dump(),
            "{\n"
            "  \"z\": false,\n"
            "  \"a\": [\n"
            "    1,\n"
            "    \"x\",\n"
            "    null,\n"
            "    {},\n"
            "    []\n"
            "  ],\n"
            "  \"n\": -2147483648\n"
            "}");
}

}  // namespace
}  // namespace qrb::view
