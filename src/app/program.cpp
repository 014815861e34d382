#include "app/program.h"

#include <exception>

#include "run/intake/inbound_scan.h"
#include "run/outbound/node_outbound.h"
#include "run/outbound/coordinator_outbound.h"
#include "platform/clean_text.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "setup/setup_menu.h"
#include "run/state/board_account.h"
#include "run/state/failure_handler.h"
#include "run/state/load_config.h"
#include "run/state/run_state.h"
#include "app/usage_screen.h"

namespace qrb {
namespace {

// The arguments joined by single blanks, outer blanks removed.
std::string typedTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  size_t lead = tail.find_first_not_of(' ');
  return trimRight(lead == std::string::npos ? std::string() : tail.substr(lead));
}

// Exactly one run for the command word.
RunResult dispatch(RunState& state, const std::vector<std::string>& arguments) {
  const std::string tail = commandWord(arguments);
  if (tail.empty()) return showUsage(state, kExitOk);
  if (isHelpWord(tail)) return showUsage(state, kExitOk);
  if (tail == "-IBBSOUT" || tail == "-IBBSIN") {
    // The configuration's step: the current folder is the board's.
    setCheckpoint(state, Checkpoint::ConfigRead);
    requireBoardAccount(state.io.files, tail);
    loadConfig(state);
    if (tail == "-IBBSIN") return runInboundScan(state);
    return state.settings.coordinator ? runCoordinatorOutbound(state) : runNodeOutbound(state);
  }
  if (tail == "-SETUP") {
    requireBoardAccount(state.io.files, tail);
    return runSetup(state);
  }
  // The screen may go nowhere (a crontab line sends it to /dev/null): the word is named
  // on the error stream as well, so that a scheduler reports it.
  state.io.console.reportError("qrb-ibbs: \"" + cleanText(typedTail(arguments)) +
                               "\" is not a command word; use -IBBSOUT, -IBBSIN or -SETUP (qrb-ibbs --help)");
  return showUsage(state, kExitUsage);
}

}  // namespace

bool isHelpWord(const std::string& word) {
  for (const char* help : kHelpWords) {
    if (word == help) return true;
  }
  return false;
}

std::string commandWord(const std::vector<std::string>& arguments) { return upperAscii(typedTail(arguments)); }

int runProgram(Platform& platform, const std::vector<std::string>& arguments) {
  // Declared outside the try block because the handlers below still need it.
  RunState state(platform);
  platform.console.clear();
  try {
    return dispatch(state, arguments).status;
  } catch (const Failure& failure) {
    return handleFailure(state, failure.what()).status;
  } catch (const std::bad_alloc&) {
    return handleFailure(state, "out of memory").status;
  } catch (const std::exception& error) {
    return handleFailure(state, error.what()).status;
  }
}

}  // namespace qrb
