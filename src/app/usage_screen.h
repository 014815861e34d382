// The usage screen shown for a command tail that is not a command word.
#pragma once

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// The help text: plain lines for standard output, ending in a line end.
const char* helpText();

// Prints the usage lines from the top-left corner in the starting colours and ends the
// run with the given status.
RunResult showUsage(RunState& state, int status);

}  // namespace qrb
