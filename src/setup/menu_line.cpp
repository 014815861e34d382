/*
 * Writes one menu option piece by piece, each in its colour; the label's colour stays selected on
 * return, so a caller picks its own for what follows.
 */
#include "setup/menu_line.h"

#include <string>

#include "platform/console.h"

namespace qrb {

void writeMenuOption(Console& con, char letter, int letterColour, std::string_view label, bool colourBracket) {
  if (colourBracket) con.setColour(kMenuBracket, 0);
  con.write("(");
  con.setColour(letterColour, 0);
  con.write(std::string(1, letter));
  con.setColour(kMenuBracket, 0);
  con.write(")");
  con.setColour(kMenuLabel, 0);
  con.write(label);
}

}  // namespace qrb
