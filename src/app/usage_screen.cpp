#include "app/usage_screen.h"

#include "run/state/run_state.h"

namespace qrb {

void showUsage(RunState& state, int status) {
  static const char* const kLines[] = {
      "## QRB-IBBS Interbbs Module ver2.0.2",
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
  endRun(state, status);
}

}  // namespace qrb
