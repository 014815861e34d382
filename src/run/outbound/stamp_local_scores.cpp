// stampLocalScores: the game's local list, stamped with this board's name, as the work list.
#include "records/score_record.h"
#include "records/board_files.h"
#include "records/byte_fields.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "run/state/run_state.h"

namespace qrb {

void stampLocalScores(RunState& state, Checkpoint tmpCode, Checkpoint ibtCode) {
  FileSystem& files = state.io.files;
  setCheckpoint(state, tmpCode);
  // A work list left by a failed run must not ride along with this one: start it empty.
  if (files.exists(kWorkListName)) files.remove(kWorkListName);
  RecordFile work(files, kWorkListName, kScoreRecordLength, Access::Shared);

  setCheckpoint(state, ibtCode);
  RecordFile local(files, joinPath(state.settings.gameDirectory, kLocalListName), kScoreRecordLength,
                   Access::Default);
  const std::string bbsName = trimRight(state.config.text(config::bbsName));
  const int64_t n = local.count();
  for (int64_t k = 1; k <= n; ++k) {
    ScoreRecord record = ScoreRecord::fromBytes(local.read(k));
    record.bbsName = fixedText(bbsName, 25);
    work.write(k, record.toBytes());
  }
  local.close();
  work.close();
}

}  // namespace qrb
