// stampLocalScores: the game's local list, stamped with this board's name, as the work list.
#include "run/outbound/stamp_local_scores.h"

#include "records/score_record.h"
#include "records/board_files.h"
#include "records/byte_fields.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "run/state/run_state.h"

namespace qrb {

void stampLocalScores(RunState& state, Checkpoint tmpCode, Checkpoint ibtCode, LocalCopy copy) {
  FileSystem& files = state.io.files;
  setCheckpoint(state, tmpCode);
  // A work list left by a failed run must not ride along with this one, whatever holds
  // its name (the run's start removed a file of that name already).
  if (files.exists(kWorkListName)) files.remove(kWorkListName);
  RecordFile work(files, kWorkListName, kScoreRecordLength, Access::Shared);

  setCheckpoint(state, ibtCode);
  std::string records;
  try {
    records = localListRecords(state, joinPath(state.settings.gameDirectory, kLocalListName), copy);
    const std::string bbsName = fixedText(trimRight(state.config.text(config::bbsName)), 25);
    for (size_t at = 0; at < records.size(); at += kScoreRecordLength) {
      ScoreRecord record = ScoreRecord::fromBytes(std::string_view(records).substr(at, kScoreRecordLength));
      record.bbsName = bbsName;
      records.replace(at, kScoreRecordLength, record.toBytes());
    }
    work.writeBytes(0, records);
  } catch (const Failure&) {
    // No part of a work list stays behind (a full disk is not kept full); should the
    // deletion fail too, the next run's start takes it away.
    try {
      work.close();
      files.remove(kWorkListName);
    } catch (const Failure&) {
    }
    throw;
  }
  work.close();
}

}  // namespace qrb
