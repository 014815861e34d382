#include "setup/setup_input.h"

#include <chrono>
#include <thread>

#include "run/state/run_state.h"

namespace qrb {

RunResult quitSetup(RunState& state) {
  state.io.console.clear();
  return endRun(state, kExitOk);
}

std::optional<std::string> waitForKey(RunState& state) {
  state.io.console.flush();
  for (;;) {
    std::string key = state.io.keyboard.poll();
    if (!key.empty()) return key;
    if (state.io.keyboard.inputEnded()) return std::nullopt;
    // A few milliseconds between polls keep the wait from taking a whole processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace qrb
