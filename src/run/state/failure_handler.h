// The one failure handler: every failed operation of a run ends here.
#pragma once

#include <string_view>

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

inline constexpr std::string_view kFailureText = " - Invalid Configuration Data, Run QRB-IBBS -SETUP";

// Clears the screen, shows the current checkpoint code and kFailureText on row 1 and the
// plain reason on row 2, writes "qrb-ibbs: " code ": " reason on the error stream, logs
// the two screen lines when the log is open, and ends the run with exit status 1.
RunResult handleFailure(RunState& state, std::string_view reason);

}  // namespace qrb
