#include "setup/config_menu.h"

#include "setup/menu_line.h"
#include "setup/working_config.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

inline constexpr int kOptionLetter = 14;  // yellow
inline constexpr int kNodelistNote = 13;  // light magenta

void writeValue(Console& con, int colour, std::string_view value) {
  con.setColour(colour, 0);
  con.writeLine(value);
}

}  // namespace

void drawConfigMenu(RunState& state, const WorkingConfig& working) {
  Console& con = state.io.console;
  con.clear();
  con.setColour(7, 0);
  con.writeLine("QRB-IBBS Configuration Menu.");
  con.endLine();
  for (char letter = 'A'; letter <= 'L'; ++letter) {
    int text = configTextIndex(letter);
    if (letter == 'I') {
      writeMenuOption(con, letter, kOptionLetter, kAttachLabel);
      // Any value but kFlagOn reads as HOLD, even one that is not 0.
      writeValue(con, kMenuValue, working.attachFlag == kFlagOn ? "CRASH" : "HOLD");
    } else if (letter == 'J') {
      writeMenuOption(con, letter, kOptionLetter, kCoordinatorLabel);
      writeValue(con, kMenuValue, working.coordinatorFlag == kFlagOn ? "YES" : "NO");
    } else {
      writeMenuOption(con, letter, kOptionLetter, kConfigTexts[static_cast<size_t>(text)].label);
      // A co-ordinator sends to every board of its node list, not to one route-to board.
      if (letter == 'B' && working.coordinatorFlag == kFlagOn) {
        // Only the display is replaced here: the route-to text stays in the working values and
        // shows again once the co-ordinator flag is off.
        writeValue(con, kNodelistNote, "USING NODELIST");
      } else {
        writeValue(con, kMenuValue, working.texts[static_cast<size_t>(text)]);
      }
    }
  }
  writeMenuOption(con, 'Q', 11, " Exit & Save");
  con.endLine();
  writeMenuOption(con, 'X', 15, " Exit NO Save");
  con.endLine();
}

}  // namespace qrb
