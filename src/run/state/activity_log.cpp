// The activity log: an append-only text file that grows across all runs.
#include "run/state/activity_log.h"

#include <string>

#include "platform/clean_text.h"
#include "platform/date_text.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"
#include "platform/version.h"

namespace qrb {
namespace {

void writeText(RunState& state, std::string_view text) {
  state.io.files.write(*state.log.handle, state.log.writePosition, text);
  state.log.writePosition += static_cast<int64_t>(text.size());
}

}  // namespace

void openLog(RunState& state) {
  setCheckpoint(state, Checkpoint::LogOpen);
  requireFolder(state, BoardFolder::Log);
  FileSystem& files = state.io.files;
  FileSystem::Handle log = files.open(joinPath(state.settings.logDirectory, kLogFileName), Access::Exclusive);
  // The log counts as open only once its end is known: the failure handler must append
  // to it, never write over its first lines.
  try {
    state.log.writePosition = files.length(log);
  } catch (...) {
    try {
      files.close(log);
    } catch (...) {
      // The failure already on its way is the one to report.
    }
    throw;
  }
  state.log.handle = log;
  if (!holdsContent(state.log.writePosition)) {
    DateTime now = state.io.clock.now();
    writeText(state, " << QRB_IBBS v" QRB_VERSION " Log Created on " + logDateText(now) + " at " + timeOfDayText(now) + " >>" +
                         std::string(kLineEnd) + std::string(kLineEnd));
  }
}

void logLine(RunState& state, std::string_view message) {
  DateTime now = state.io.clock.now();
  std::string line = ">" + logDateText(now) + " " + timeOfDayText(now) + " QR202 ";
  // The line end is the program's own; nothing in the message can start another line.
  line += cleanText(message);
  line += kLineEnd;
  writeText(state, line);
}

void closeLog(RunState& state) {
  if (!state.log.handle) return;
  FileSystem::Handle handle = *state.log.handle;
  state.log.handle.reset();
  state.io.files.close(handle);
}

}  // namespace qrb
