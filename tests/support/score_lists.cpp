/*
 * Makes score records from the shared layout table, and lists whose records differ in lead text,
 * player and score but share the board name.
 */
#include "support/score_lists.h"

#include "support/record_layouts.h"

namespace qrb::test {

std::string scoreBytes(const std::string& lead, const std::string& bbs, const std::string& player, int32_t score) {
  return layoutBytes(scoreLayout(), {lead, bbs, player, int64_t{score}});
}

std::string scoreList(int n, const std::string& tag) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    // For k = 2 and the tag "P" this gives "LEAD2", "Board P", "P2" and 2007, so scores rise along
    // the list.
    out += scoreBytes("LEAD" + std::to_string(k), "Board " + tag, tag + std::to_string(k), 1000 * k + 7);
  }
  return out;
}

}  // namespace qrb::test
