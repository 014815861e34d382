// The setup utility's main menu: configure, compile the node list, quit.
#pragma once

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// Main-menu choices are single keys (C, N, Q, either case); every other key is ignored,
// so the line end behind a piped letter does no harm. Ends when the sysop quits, or as on
// Quit when piped keys run out.
RunResult runSetup(RunState& state);

}  // namespace qrb
