#include "setup/setup_menu.h"

#include <string>

#include "platform/dos_path.h"
#include "setup/config_editor.h"
#include "setup/menu_line.h"
#include "setup/nodelist_compiler.h"
#include "setup/setup_input.h"
#include "run/state/run_state.h"
#include "platform/version.h"

namespace qrb {
namespace {

void drawSetupMenu(RunState& state) {
  Console& con = state.io.console;
  con.clear();
  con.setColour(7, 0);
  con.writeLine("QRB-IBBS Setup Utility v" QRB_VERSION);
  con.endLine();
  // The first "(" keeps the title's light grey: no colour is selected before it.
  writeMenuOption(con, 'C', 11, " Configure QRB-IBBS", false);
  con.endLine();
  writeMenuOption(con, 'N', 11, " Nodelist Compiler");
  con.endLine();
  writeMenuOption(con, 'Q', 15, " Quit Setup");
  con.endLine();
  con.setColour(14, 0);
  con.moveTo(8, 1);
  con.write(std::string(40, ' '));
  con.moveTo(8, 1);
  con.writeLine("Option:");
  con.setColour(15, 0);
  con.moveTo(8, 8);
}

}  // namespace

RunResult runSetup(RunState& state) {
  for (;;) {
    drawSetupMenu(state);
    // Keys other than C, N and Q (the line end behind a piped letter among them) are
    // ignored without an echo.
    ScreenEnd end = ScreenEnd::BackToMenu;
    for (;;) {
      std::optional<std::string> key = waitForKey(state);
      if (!key) return quitSetup(state);
      const std::string choice = upperAscii(*key);
      if (choice == "C") {
        end = editConfig(state);
        break;
      }
      if (choice == "N") {
        end = compileNodelist(state);
        break;
      }
      if (choice == "Q") return quitSetup(state);
    }
    if (end == ScreenEnd::InputEnded) return quitSetup(state);
  }
}

}  // namespace qrb
