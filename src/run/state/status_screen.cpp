// The status screen of outbound and inbound runs: logo, frame, panel and step words.
#include "run/state/status_screen.h"

#include <string>

#include "platform/clean_text.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "platform/version.h"

namespace qrb {
namespace {

// The logo art is kept readable here: F full block, D lower half, U upper half,
// L left half, R right half.
const char* const kLogoArt[4] = {
    "           DD DFFFD  FFFFD  FFFFD        FFF  FFFFD  FFFFD  DFFFFD  DD",
    "              F   F  F   F  F   F        LF   F   F  F   F  FD      R",
    "            L F  DF  FFFFU  FUUUD  FFFF  LF   FUUUD  FUUUD   UUUUD  UU",
    "           UU UFFFUD F   UD FFFFU        FFF  FFFFU  FFFFU  FFFFFU  UU",
};

// Maps each art letter to one code page 437 byte and copies other characters, the blanks,
// unchanged, so a row keeps its width: "DFFFD" becomes DC DB DB DB DC in hex.
std::string blocks(const char* art) {
  std::string out;
  for (const char* p = art; *p; ++p) {
    switch (*p) {
      case 'F': out += '\xDB'; break;
      case 'D': out += '\xDC'; break;
      case 'L': out += '\xDD'; break;
      case 'R': out += '\xDE'; break;
      case 'U': out += '\xDF'; break;
      default: out += *p;
    }
  }
  return out;
}

// Must stay defined above kLogoLines, which takes pointers into these strings: within one source
// file, objects that need code to set them up are initialized in the order they are written.
const std::string kLogo[4] = {blocks(kLogoArt[0]), blocks(kLogoArt[1]), blocks(kLogoArt[2]),
                              blocks(kLogoArt[3])};

}  // namespace

const char* const kLogoLines[4] = {kLogo[0].c_str(), kLogo[1].c_str(), kLogo[2].c_str(), kLogo[3].c_str()};

void drawStatusScreen(RunState& state) {
  Console& con = state.io.console;
  con.setColour(5, 0);
  con.moveTo(2, 1);
  for (const std::string& line : kLogo) con.writeLine(line);

  con.setColour(12, 0);
  con.moveTo(7, 1);
  con.writeLine(std::string(19, ' ') + "Ver " QRB_VERSION);

  con.setColour(2, 0);
  con.moveTo(8, 1);
  // The frame takes rows 8 to 21: the top edge, twelve side rows (9 to 20) and the bottom edge.
  // Each is a blank, a corner or side, 76 characters and another corner or side, 79 columns in
  // all.
  const std::string rule(76, '\xC4');
  con.writeLine(" \xDA" + rule + "\xBF");
  for (int i = 0; i < 12; ++i) con.writeLine(" \xB3" + std::string(76, ' ') + "\xB3");
  con.writeLine(" \xC0" + rule + "\xD9");

  // The title and the labels lie inside the frame, so they are written after it; the blank side
  // rows would wipe them out.
  con.moveTo(11, 8);
  con.setColour(10, 0);
  con.writeLine("IBBS Status");

  struct Label {
    int row, column;
    const char* text;
  };
  // Label widths fix where values go: the 8 characters from column 6 end just before column 14,
  // where showStep writes, and the 9 from column 50 end just before column 59, where showValue
  // writes.
  const Label labels[] = {{13, 6, "Local : "}, {15, 6, "Global: "}, {17, 6, "D-base: "},
                          {15, 50, "Packets: "}, {13, 50, "To Node: "}};
  for (const Label& l : labels) {
    con.moveTo(l.row, l.column);
    con.setColour(11, 0);
    con.writeLine(l.text);
  }
  con.setColour(7, 0);
}

// The caption must bring its own blanks at both ends, as it is joined to the log text without
// them.
void showMode(RunState& state, std::string_view caption, int column) {
  logLine(state, "Starting QRB-IBBS in" + std::string(caption) + "Mode");
  Console& con = state.io.console;
  con.moveTo(9, column);
  con.setColour(15, 0);
  con.writeLine(cleanText(caption));
}

void showStep(RunState& state, int row, int colour, std::string_view word) {
  Console& con = state.io.console;
  con.moveTo(row, 14);
  // Blanks go over the old word first, so that a shorter one leaves no tail of it. They reach
  // column 28 (14 + 15 - 1); a word of more than 15 characters would leave its end behind.
  con.writeLine(std::string(15, ' '));
  con.moveTo(row, 14);
  con.setColour(colour, 0);
  con.writeLine(cleanText(word));
}

void showValue(RunState& state, int row, std::string_view text) {
  Console& con = state.io.console;
  con.moveTo(row, 59);
  con.setColour(14, 0);
  con.writeLine(cleanText(text));
}

}  // namespace qrb
