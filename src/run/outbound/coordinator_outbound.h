// Co-ordinator outbound: files the own scores, ranks the league and sends the list.
#pragma once

namespace qrb {

struct RunState;

// Never returns: ends the run through finishRun.
[[noreturn]] void runCoordinatorOutbound(RunState& state);

}  // namespace qrb
