/*
 * Turns the command line into one run and one exit status. The arguments are folded into a single
 * upper-cased word, which dispatch compares with the known commands; what matches none of them
 * ends in the usage screen. The run state is shared by the chosen run and, if that throws, by the
 * failure handler, whose result then supplies the status.
 */
#include "app/program.h"

#include <exception>

#include "run/intake/inbound_scan.h"
#include "run/outbound/node_outbound.h"
#include "run/outbound/coordinator_outbound.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "setup/setup_menu.h"
#include "run/state/failure_handler.h"
#include "run/state/load_config.h"
#include "run/state/run_state.h"
#include "app/usage_screen.h"

namespace qrb {
namespace {

// Exactly one run for the command word.
RunResult dispatch(RunState& state, const std::vector<std::string>& arguments) {
  const std::string tail = commandWord(arguments);
  if (tail.empty()) return showUsage(state, kExitOk);
  if (isHelpWord(tail)) return showUsage(state, kExitOk);
  if (tail == "-IBBSOUT") {
    // The configuration must be loaded before the next line, which reads the coordinator setting
    // to choose the run.
    loadConfig(state);
    return state.settings.coordinator ? runCoordinatorOutbound(state) : runNodeOutbound(state);
  }
  if (tail == "-IBBSIN") {
    loadConfig(state);
    return runInboundScan(state);
  }
  if (tail == "-SETUP") return runSetup(state);
  return showUsage(state, kExitUsage);
}

}  // namespace

bool isHelpWord(const std::string& word) {
  for (const char* help : kHelpWords) {
    if (word == help) return true;
  }
  return false;
}

std::string commandWord(const std::vector<std::string>& arguments) {
  std::string tail;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  // A tail of blanks alone has no first character, and substr(npos) would throw, so it becomes the
  // empty word. Inner blanks stay: the arguments "-ibbs" and "out" give "-IBBS OUT", which is no
  // command and ends with status 2.
  size_t lead = tail.find_first_not_of(' ');
  return trimRight(upperAscii(lead == std::string::npos ? std::string() : tail.substr(lead)));
}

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
