// Test support: score records and lists made up for tests.
#pragma once

#include <cstdint>
#include <string>

namespace qrb::test {

// One 74-byte record.
std::string scoreBytes(const std::string& lead, const std::string& bbs, const std::string& player, int32_t score);
// A list of n records whose fields tell them apart ("<tag>1", "<tag>2", ...).
std::string scoreList(int n, const std::string& tag = "P");

}  // namespace qrb::test
