// Ranking: the ten-place table of the league's best scores and the global high score.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;
struct ScoreRecord;

inline constexpr int kRankingPlaces = 10;
inline constexpr int kRankedListRecords = kRankingPlaces + 1;

// One place of the table. An empty place holds score 0 and three empty texts.
struct RankingEntry {
  int32_t score = 0;
  std::string playerName;  // right-trimmed
  std::string leadText;    // all ten bytes
  std::string bbsName;     // right-trimmed

  static RankingEntry fromScoreRecord(const ScoreRecord& record);
};

// Place 1 (index 0) holds the highest score.
using RankingTable = std::array<RankingEntry, kRankingPlaces>;

// Empties all ten places.
void clearRanking(RankingTable& table);

// Offers an entry to the table by successive exchanges: the entry changes places with
// the first place whose score it strictly beats, and each displaced entry then changes
// places with the next one down. Equal scores keep the order in which they were offered;
// a score of 0 or less never enters; whatever falls out of place 10 is dropped.
void offerToRanking(RankingTable& table, RankingEntry entry);

// Writes the ten places as records 1 to 10 of QRB-IBBS.TMP, passes the global high score
// to place 1 when place 1 reaches or beats it, and appends the high score as record 11
// with the lead text of place 1. Checkpoint "ERROR:026".
void writeRankedList(RunState& state, const RankingTable& table);

}  // namespace qrb
