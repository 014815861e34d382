#include "run/state/activity_log.h"
#include "run/state/run_state.h"


namespace qrb {

void setCheckpoint(RunState& state, std::string_view code) { state.checkpoint = code; }

void finishRun(RunState& state) {
  state.io.keyboard.waitSecondOrKey();
  state.io.console.clear();
  closeLog(state);
  state.io.console.setColour(7, 0);
  throw ProgramEnd{kExitOk};
}

void endRun(RunState& state, int status) {
  try {
    closeLog(state);
  } catch (...) {
    // The run is ending anyway; a log that cannot be closed is closed by the process end.
  }
  state.io.console.setColour(7, 0);
  throw ProgramEnd{status};
}

}  // namespace qrb
