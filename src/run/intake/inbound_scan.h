// The inbound scan: an -IBBSIN run lists the inbound folder and takes in its packets.
#pragma once

namespace qrb {

struct RunState;

// Never returns: ends the run through finishRun.
[[noreturn]] void runInboundScan(RunState& state);

}  // namespace qrb
