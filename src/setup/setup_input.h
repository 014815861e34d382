// The setup run's keyboard waits, and its way out when no key can come any more.
#pragma once

#include <string>

namespace qrb {

struct RunState;

// Ends the setup run as its Quit option does: clear screen, light grey on black, exit 0.
[[noreturn]] void quitSetup(RunState& state);

// Waits for the next key and gives it (one character, or two for keys without a
// character code). When input has ended (piped keys used up) no key can come, so the
// run ends through quitSetup instead of waiting for ever.
std::string waitForKey(RunState& state);

}  // namespace qrb
