// The inbound scan: an -IBBSIN run lists the inbound folder and takes in its packets.
#pragma once

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// Ends through finishRun, whose result it returns.
RunResult runInboundScan(RunState& state);

}  // namespace qrb
