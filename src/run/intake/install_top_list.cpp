// installTopList: puts a received or ranked list in place of the game's TOP-IBBS.DAT.
#include "run/intake/install_top_list.h"
#include "records/score_record.h"
#include "records/board_files.h"
#include "platform/dos_path.h"
#include "platform/replacing_file.h"
#include "platform/scratch_file.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"

namespace qrb {

void installTopList(RunState& state, RecordFile& source, Checkpoint code) {
  setCheckpoint(state, code);
  const int64_t n = source.count();
  std::string records = source.readBytes(0, static_cast<size_t>(n * kScoreRecordLength));
  source.close();
  installTopList(state, records, code);
}

void installTopList(RunState& state, std::string_view records, Checkpoint code) {
  setCheckpoint(state, code);
  requireFolder(state, BoardFolder::Game);
  // Written beside the old list, put on disk and renamed over it: the game reads the old
  // list or the new one, and a failure or a power cut on the way leaves the old one.
  // Scratch lists of runs that were stopped are tidied away first.
  removeDeadScratch(state.io.files, state.settings.gameDirectory);
  // The game, run by the board's group, shows it; no name in it carries a control byte.
  // A list replaced is a commit point: the new list is on disk under its name before the
  // run goes on to give up the packet or the flag it came from.
  ReplacingFile list(state.io.files, joinPath(state.settings.gameDirectory, kTopListName), Reach::Group);
  list.file().writeBytes(0, withCleanNames(records));
  list.commitInFolder(state.settings.gameDirectory);
}

}  // namespace qrb
