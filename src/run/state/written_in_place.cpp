/*
 * Collects the paths a run writes in place, each spelling once, until a commit point passes them
 * on with its own files and empties the list.
 */
#include "run/state/written_in_place.h"

#include <algorithm>

#include "platform/replacing_file.h"
#include "run/state/run_state.h"

namespace qrb {

void noteWrittenInPlace(RunState& state, std::string_view path) {
  std::vector<std::string>& written = state.writtenInPlace;
  if (std::find(written.begin(), written.end(), path) == written.end()) written.emplace_back(path);
}

void syncWithWrittenInPlace(RunState& state, std::vector<std::string> files) {
  files.insert(files.end(), state.writtenInPlace.begin(), state.writtenInPlace.end());
  if (files.empty()) return;
  state.io.files.syncData(files);
  // Cleared only after the sync returns: if it throws, the paths stay noted.
  state.writtenInPlace.clear();
}

void commitWithWrittenInPlace(RunState& state, ReplacingFile& file, std::string_view folder) {
  file.commitInFolder(folder, state.writtenInPlace);
  // The commit reads this list, so it is emptied afterwards.
  state.writtenInPlace.clear();
}

}  // namespace qrb
