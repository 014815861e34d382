#include "run/state/parse_address.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace qrb::test {
namespace {

TEST(ParseAddressTest, SplitsAFirstAddressOfTheRun) {
  struct Case {
    const char* text;
    int zone, net, node;
  } cases[] = {
      {"1:2/3", 1, 2, 3},         {"1:2:3/4", 1, 3, 4},     {"1:2/3/4", 1, 2, 4},
      {"1:2/3.4", 1, 2, 3},       {"1:2/3.5", 1, 2, 3},     {"1:234/56.7", 1, 234, 56},  // a point is not rounded in
      {":2/3", 0, 2, 3},          {"1:2/", 1, 2, 0},        {" 2: 250/ 105 ", 2, 250, 105},
      {"2.5:3.5/7", 2, 4, 7},     {"-1:-2/-3", -1, -2, -3}, {"1:2/32767", 1, 2, 32767},
  };
  for (const Case& c : cases) {
    AddressPositions positions;
    AddressNumbers numbers;
    parseAddress(positions, c.text, numbers);
    FtnAddress a = roundAddress(numbers, c.text);
    EXPECT_EQ(a.zone, c.zone) << c.text;
    EXPECT_EQ(a.net, c.net) << c.text;
    EXPECT_EQ(a.node, c.node) << c.text;
  }
}

TEST(ParseAddressTest, TextsThatCannotBeSplitFirstInARunFail) {
  for (const char* text : {"", "1:2", "12/3", "/3:4"}) {
    AddressPositions positions;
    AddressNumbers numbers;
    EXPECT_THROW(parseAddress(positions, text, numbers), Failure) << text;
  }
  AddressPositions positions;
  AddressNumbers numbers;
  parseAddress(positions, "1:2/40000", numbers);
  EXPECT_THROW(roundAddress(numbers, "1:2/40000"), Failure);
}

TEST(ParseAddressTest, PositionsCarryOnFromTheSplitBefore) {
  AddressPositions positions;
  AddressNumbers numbers;
  parseAddress(positions, "1:2/3", numbers);
  EXPECT_EQ(positions.netStart, 3);
  EXPECT_EQ(positions.nodeStart, 5);
  parseAddress(positions, "10/20", numbers);
  FtnAddress a = roundAddress(numbers, "10/20");
  EXPECT_EQ(a.zone, 1);  // no ":" assigned it
  EXPECT_EQ(a.net, 0);   // the piece from position 3 to position 2 is empty
  EXPECT_EQ(a.node, 20);
  // "12345" has no separator: its node is read from position 4 on.
  parseAddress(positions, "12345", numbers);
  EXPECT_EQ(numbers.node, 45);
  // "1" is too short for that: the node piece would have a negative length.
  EXPECT_THROW(parseAddress(positions, "1", numbers), Failure);
}

TEST(ParseAddressTest, RoundsHalvesToEven) {
  EXPECT_EQ(roundToInt16(2.5, "x"), 2);
  EXPECT_EQ(roundToInt16(3.5, "x"), 4);
  EXPECT_EQ(roundToInt16(-32768, "x"), -32768);
  EXPECT_THROW(roundToInt16(32767.5, "x"), Failure);
  EXPECT_EQ(addressText({3, 600, -7}), "3:600/-7");
}

TEST(ParseAddressTest, NumbersBeyondEveryIntegerTypeFailWithTheirValue) {
  // Thirty digits read as about 2e29, and four hundred as infinity: both are reported,
  // not converted to a 64-bit integer on the way.
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"1:" + std::string(30, '2') + "/5", "222222222222222"},
      {"1:2/" + std::string(400, '9'), "inf"},
      {"-" + std::string(400, '9') + ":2/5", "-inf"},
  };
  for (const Case& c : cases) {
    AddressPositions positions;
    AddressNumbers numbers;
    parseAddress(positions, c.text, numbers);
    try {
      roundAddress(numbers, c.text);
      ADD_FAILURE() << c.text;
    } catch (const Failure& f) {
      EXPECT_NE(std::string(f.what()).find(": " + c.shown), std::string::npos) << f.what();
      EXPECT_NE(std::string(f.what()).find("does not fit a 16-bit number"), std::string::npos) << f.what();
    }
  }
}

}  // namespace
}  // namespace qrb::test
