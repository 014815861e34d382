#include "support/score_lists.h"

#include "records/score_record.h"

namespace qrb::test {

std::string scoreBytes(const std::string& lead, const std::string& bbs, const std::string& player, int32_t score) {
  ScoreRecord r;
  r.leadText = lead;
  r.bbsName = bbs;
  r.playerName = player;
  r.score = score;
  return r.toBytes();
}

std::string scoreList(int n, const std::string& tag) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    out += scoreBytes("LEAD" + std::to_string(k), "Board " + tag, tag + std::to_string(k), 1000 * k + 7);
  }
  return out;
}

}  // namespace qrb::test
