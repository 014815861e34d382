#include "run/state/failure_handler.h"

#include <string>

#include "platform/clean_text.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"

namespace qrb {

RunResult handleFailure(RunState& state, std::string_view reason) {
  Console& con = state.io.console;
  con.clear();
  // No colour is selected: the text shows in the colour current when the failure came.
  const std::string shown = std::string(state.checkpoint) + std::string(kFailureText);
  con.writeLine(shown);
  // The second row says in plain words what failed, so the sysop need not guess from
  // the code alone. It may name a file from outside, so it is cleaned like a log text.
  con.writeLine(cleanText(reason));
  // The same in one plain line on the error stream: a scheduled run whose screen goes
  // nowhere still reports its failure, and a good run writes nothing there.
  con.reportError("qrb-ibbs: " + (state.checkpoint.empty() ? std::string() : std::string(state.checkpoint) + ": ") +
                  cleanText(reason));
  if (state.log.handle) {
    try {
      logLine(state, shown);
      logLine(state, reason);
    } catch (...) {
      // The log itself may be what failed; the screen already tells.
    }
  }
  return endRun(state, kExitFailure);
}

}  // namespace qrb
