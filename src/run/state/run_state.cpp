#include "run/state/run_state.h"

#include "run/state/activity_log.h"

namespace qrb {

void setCheckpoint(RunState& state, Checkpoint checkpoint) { state.checkpoint = checkpointCode(checkpoint); }

RunResult endRun(RunState& state, int status) {
  try {
    closeLog(state);
  } catch (...) {
    // The run is ending anyway; a log that cannot be closed is closed by the process end.
  }
  state.io.console.setColour(7, 0);
  return RunResult{status};
}

RunResult finishRun(RunState& state) {
  state.io.keyboard.waitSecondOrKey();
  state.io.console.clear();
  closeLog(state);
  return endRun(state, kExitOk);
}

}  // namespace qrb
