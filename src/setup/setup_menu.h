// The setup utility's main menu: configure, compile the node list, quit.
#pragma once

namespace qrb {

struct RunState;

// Never returns: ends the program when the sysop quits.
[[noreturn]] void runSetup(RunState& state);

}  // namespace qrb
