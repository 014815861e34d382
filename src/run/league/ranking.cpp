// The ranking table, the global high score and the eleven-record ranked list.
#include "run/league/ranking.h"

#include <utility>

#include "records/score_record.h"
#include "records/board_files.h"
#include "records/high_score_record.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {

RankingEntry RankingEntry::fromScoreRecord(const ScoreRecord& record) {
  return RankingEntry{record.score, trimRight(record.playerName), record.leadText, trimRight(record.bbsName)};
}

void clearRanking(RankingTable& table) { table.fill(RankingEntry{}); }

void offerToRanking(RankingTable& table, RankingEntry entry) {
  // The offered entry moves into the first place whose score it beats; from there on
  // each place hands its entry one place down, so the entries it displaced keep their
  // order among equal scores and the one that falls out is the last of place 10.
  bool moving = false;
  for (RankingEntry& place : table) {
    if (moving || entry.score > place.score) {
      std::swap(entry, place);
      moving = true;
    }
  }
}

void writeRankedList(RunState& state, const RankingTable& table) {
  setCheckpoint(state, Checkpoint::RankedListWrite);
  FileSystem& files = state.io.files;
  {
    RecordFile list(files, kWorkListName, kScoreRecordLength, Access::Default);
    for (int k = 1; k <= kRankingPlaces; ++k) {
      const RankingEntry& place = table[static_cast<size_t>(k - 1)];
      list.write(k, withCleanNames(ScoreRecord{place.leadText, place.bbsName, place.playerName, place.score}.toBytes()));
    }
    list.close();
  }

  const RankingEntry& first = table[0];
  HighScoreRecord best;
  {
    // Opened as a file of score records; only its first 64 bytes are read and written.
    RecordFile high(files, kHighScoreName, kScoreRecordLength, Access::Shared);
    best = HighScoreRecord::fromBytes(high.readBytes(0, kHighScoreLength));
    if (best.score <= first.score) best = HighScoreRecord{first.bbsName, first.playerName, first.score};
    high.writeBytes(0, best.toBytes());
    high.close();
    noteWrittenInPlace(state, kHighScoreName);
  }

  RecordFile list(files, kWorkListName, kScoreRecordLength, Access::Default);
  // Names filed by earlier versions, and the high score they kept, are sent clean.
  list.write(kRankedListRecords,
             withCleanNames(ScoreRecord{first.leadText, best.bbsName, best.playerName, best.score}.toBytes()));
  list.close();
}

}  // namespace qrb
