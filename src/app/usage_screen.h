// The usage screen shown for a command tail that is not a command word.
#pragma once

namespace qrb {

struct RunState;

// Prints the usage lines from the top-left corner in the starting colours and ends the
// run with the given status.
[[noreturn]] void showUsage(RunState& state, int status);

}  // namespace qrb
