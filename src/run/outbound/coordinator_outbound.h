// Co-ordinator outbound: files the own scores, ranks the league and sends the list.
#pragma once

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// Ends through finishRun, also when there is nothing to send.
RunResult runCoordinatorOutbound(RunState& state);

}  // namespace qrb
