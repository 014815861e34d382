// The setup run's keyboard waits, and its way out when no key can come any more.
#pragma once

#include <optional>
#include <string>

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// How a setup screen was left: back to the main menu, or with no key to come any more
// (piped keys used up), when the run ends as on Quit instead of waiting for ever.
enum class ScreenEnd { BackToMenu, InputEnded };

// Ends the setup run as its Quit option does: clear screen, light grey on black, exit 0.
RunResult quitSetup(RunState& state);

// Waits for the next key and gives it (one character, or two for keys without a
// character code); nothing when input has ended.
std::optional<std::string> waitForKey(RunState& state);

}  // namespace qrb
