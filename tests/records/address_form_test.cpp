#include <gtest/gtest.h>

#include "records/address_form.h"
#include "run/state/parse_address.h"

namespace qrb::test {
namespace {

TEST(AddressFormTest, AcceptsZoneNetNodeWithOptionalPointAndOuterBlanks) {
  struct Case {
    const char* text;
    bool wellFormed;
  } cases[] = {
      {"1:2/3", true},           {"  2:250/105  ", true},   {"1:234/56.7", true},
      {"32767:32767/32767.32767", true}, {"00001:0/0", true}, {"0:0/0", true},
      {"", false},               {"   ", false},            {"1:2", false},
      {"2/3", false},            {":2/3", false},           {"1:/3", false},
      {"1:2/", false},           {"1:2/3.", false},         {"1:2:3/4", false},
      {"1:2/3/4", false},        {"1:2/3 x", false},        {"1: 2/3", false},
      {"1:2/32768", false},      {"32768:1/1", false},      {"1:2/3.40000", false},
      {"-1:2/3", false},         {"\t1:2/3", false},        {"1:2/3\r", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWellFormedAddress(c.text), c.wellFormed) << '"' << c.text << '"';
}

// The form a run takes from a configuration: the same, but each number may carry a sign,
// as the split has always read them; a part that is no number is still refused.
TEST(AddressFormTest, SignedAddressesAllowASignOnEachNumber) {
  struct Case {
    const char* text;
    bool readable;
    AddressParts parts;
  } cases[] = {
      {"1:234/-5", true, {1, 234, -5}},         {" -1:+2/-32768.7 ", true, {-1, 2, -32768}},
      {"1:2/3", true, {1, 2, 3}},               {"1:1xx/1", false, {}},
      {"1:2/-32769", false, {}},                {"1:2/--3", false, {}},
      {"1:2/-", false, {}},                     {"1:2/3.-4", false, {}},
      {"1:2/3\x82", false, {}},                 {"", false, {}},
  };
  for (const Case& c : cases) {
    std::optional<AddressParts> parts = signedAddress(c.text);
    ASSERT_EQ(parts.has_value(), c.readable) << '"' << c.text << '"';
    if (!parts) continue;
    EXPECT_EQ(parts->zone, c.parts.zone) << c.text;
    EXPECT_EQ(parts->net, c.parts.net) << c.text;
    EXPECT_EQ(parts->node, c.parts.node) << c.text;
  }
}

// Whatever an earlier split left behind, a well-formed text gives its own numbers.
TEST(AddressFormTest, WellFormedTextSplitsAloneWhateverCameBefore) {
  for (const char* earlier : {"1:2/3", "99:1:2/3/4", "7:8"}) {
    AddressPositions positions;
    AddressNumbers numbers;
    try {
      parseAddress(positions, earlier, numbers);
    } catch (...) {
    }
    ASSERT_TRUE(isWellFormedAddress(" 21:4321/765.3 "));
    AddressNumbers result{-5, -5, -5};
    parseAddress(positions, " 21:4321/765.3 ", result);
    EXPECT_EQ(result.zone, 21);
    EXPECT_EQ(result.net, 4321);
    EXPECT_EQ(result.node, 765);
  }
}

}  // namespace
}  // namespace qrb::test
