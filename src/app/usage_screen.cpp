#include "app/usage_screen.h"

#include "run/state/run_state.h"
#include "platform/version.h"

namespace qrb {

RunResult showUsage(RunState& state, int status) {
  static const char* const kLines[] = {
      "## QRB-IBBS Interbbs Module ver" QRB_VERSION,
      "",
      "",
      "<Usage>",
      "",
      "QRB-IBBS [command]",
      "",
      "[command]",
      "",
      "-SETUP         QRB-IBBS Configuration",
      "-IBBSOUT       Process Outgoing IBBS packets",
      "-IBBSIN        Process Incoming IBBS packets",
      "",
      "",
  };
  for (const char* line : kLines) state.io.console.writeLine(line);
  return endRun(state, status);
}

}  // namespace qrb
