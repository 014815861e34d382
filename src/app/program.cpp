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

[[noreturn]] void dispatch(RunState& state, const std::vector<std::string>& arguments) {
  const std::string tail = commandWord(arguments);
  if (tail.empty()) showUsage(state, kExitOk);
  for (const char* help : kHelpWords) {
    if (tail == help) showUsage(state, kExitOk);
  }
  // Exactly one of these runs; each ends the program.
  if (tail == "-IBBSOUT") {
    loadConfig(state);
    if (state.settings.coordinator) {
      runCoordinatorOutbound(state);
    } else {
      runNodeOutbound(state);
    }
  } else if (tail == "-IBBSIN") {
    loadConfig(state);
    runInboundScan(state);
  } else if (tail == "-SETUP") {
    runSetup(state);
  } else {
    showUsage(state, kExitUsage);
  }
}

}  // namespace

std::string commandWord(const std::vector<std::string>& arguments) {
  std::string tail;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  size_t lead = tail.find_first_not_of(' ');
  return trimRight(upperAscii(lead == std::string::npos ? std::string() : tail.substr(lead)));
}

int runProgram(Platform& platform, const std::vector<std::string>& arguments) {
  RunState state(platform);
  try {
    platform.console.clear();
    try {
      dispatch(state, arguments);
    } catch (const Failure& failure) {
      handleFailure(state, failure.what());
    } catch (const std::bad_alloc&) {
      handleFailure(state, "out of memory");
    } catch (const std::exception& error) {
      handleFailure(state, error.what());
    }
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return kExitOk;
}

}  // namespace qrb
