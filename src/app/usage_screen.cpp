/*
 * Supplies the two texts that explain the command words. One is a plain constant that needs no run
 * state, so main can print it before a console exists. The other is written through the console of
 * a running program and then ends the run, with the status its caller chose.
 */
#include "app/usage_screen.h"

#include "run/state/run_state.h"
#include "platform/version.h"

namespace qrb {

// The pointer is to a string literal: it stays valid for the whole program and must not be freed.
// Each source line carries its own line end, since fputs adds none.
const char* helpText() {
  return "Usage: qrb-ibbs -IBBSOUT | -IBBSIN | -SETUP\n"
         "       qrb-ibbs --help | -h | -? | --version\n"
         "Carries the scores of Quorba Slots between the boards of a league, as packets\n"
         "with file-attach netmail for the board's FidoNet mailer. Run it in the board's\n"
         "folder, where its configuration QRB-IBBS.CFG is; words may be in any case.\n"
         "\n"
         "  -IBBSOUT       send the board's new scores (a node), or rank the league and\n"
         "                 send the ranked list to every node (the co-ordinator)\n"
         "  -IBBSIN        take in the packets that the mailer has received\n"
         "  -SETUP         edit the configuration and compile the node list\n"
         "  --help, -h, -? show this text\n"
         "  --version      show the version\n"
         "\n"
         "Exit status: 0 done; 1 a failure, whose code and reason go to standard error\n"
         "and the log; 2 a word that is no command. With no word the usage screen shows.\n"
         "\n"
         "Manual pages: qrb-ibbs(1) (the runs, the log, the failures), qrb-ibbs(5) (the\n"
         "files), qrb-view(1), qrb-bulletin(1). A first board, step by step:\n"
         "/usr/share/doc/qrb-ibbs/first-board.md\n";
}

// The same screen serves both outcomes: dispatch passes kExitOk for an empty tail or a help word,
// kExitUsage for an unknown word.
RunResult showUsage(RunState& state, int status) {
  static const char* const kLines[] = {
      ("## QRB-IBBS Interbbs Module ver" QRB_VERSION),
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
