// Node outbound: a node's -IBBSOUT run sends its local scores to its route-to address.
#pragma once

namespace qrb {

struct RunState;

// Never returns: ends the run through finishRun.
[[noreturn]] void runNodeOutbound(RunState& state);

}  // namespace qrb
