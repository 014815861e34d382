// Placeholder for the setup utility until it is written: the title, and Q quits.
#include <string>

#include "setup/setup_menu.h"
#include "shell/run_state.h"

namespace qrb {

void runSetup(RunState& state) {
  Console& con = state.io.console;
  con.clear();
  con.setColour(7, 0);
  con.writeLine("QRB-IBBS Setup Utility v2.0.2");
  for (;;) {
    std::string key = state.io.keyboard.poll();
    if (key == "q" || key == "Q" || state.io.keyboard.inputEnded()) break;
  }
  con.clear();
  con.setColour(7, 0);
  throw ProgramEnd{kExitOk};
}

}  // namespace qrb
