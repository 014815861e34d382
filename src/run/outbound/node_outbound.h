// Node outbound: a node's -IBBSOUT run sends its local scores to its route-to address.
#pragma once

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// Ends through finishRun, also when there is nothing to send.
RunResult runNodeOutbound(RunState& state);

}  // namespace qrb
