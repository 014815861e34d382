// The checkpoint table: every code once, named by its number, each step in one group.
#include "run/state/checkpoint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qrb {
namespace {

std::string codeOfNumber(int n) {
  std::string digits = std::to_string(n);
  return "ERROR:" + std::string(3 - digits.size(), '0') + digits;
}

TEST(CheckpointTable, EveryCodeFromOneToThirtyNineOnceAndNamedByItsNumber) {
  std::set<std::string_view> codes;
  for (const CheckpointEntry& entry : kCheckpoints) {
    EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
    // The enumerators stand in the order of the numbers, from ERROR:001.
    EXPECT_EQ(entry.code, codeOfNumber(static_cast<int>(entry.checkpoint) + 1));
    EXPECT_EQ(&checkpointEntry(entry.checkpoint), &entry);
    EXPECT_FALSE(entry.words.empty()) << entry.code;
  }
  EXPECT_EQ(codes.size(), 39u);
  EXPECT_EQ(*codes.begin(), "ERROR:001");
  EXPECT_EQ(*codes.rbegin(), "ERROR:039");
}

TEST(CheckpointTable, TheCodesOfAStepStandTogether) {
  std::set<RunStep> closed;
  for (size_t i = 0; i < kCheckpoints.size(); ++i) {
    const RunStep step = kCheckpoints[i].step;
    EXPECT_FALSE(closed.count(step)) << kCheckpoints[i].code << " stands apart from its step";
    if (i + 1 == kCheckpoints.size() || kCheckpoints[i + 1].step != step) closed.insert(step);
  }
}

}  // namespace
}  // namespace qrb
