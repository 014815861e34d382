/*
 * Judges a game file by its length alone, letting outbound runs stop early.
 */
#include "run/outbound/game_file.h"

#include "platform/record_file.h"
#include "run/state/run_state.h"

namespace qrb {

bool gameFileHoldsContent(RunState& state, const std::string& path, int recordLength, Access access) {
  RecordFile file(state.io.files, path, recordLength, access);
  const bool content = holdsContent(file.length());
  file.close();
  // Deleted only once its own handle is closed.
  if (!content) state.io.files.remove(path);
  return content;
}

}  // namespace qrb
