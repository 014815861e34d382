// loadConfig: reading QRB-IBBS.CFG at the start of a run.
#pragma once

namespace qrb {

struct RunState;

// Reads QRB-IBBS.CFG of the current folder under "ERROR:001", derives the run settings,
// opens the log and draws the status screen. A file shorter than 2 bytes ends the run
// through the failure handler.
void loadConfig(RunState& state);

}  // namespace qrb
