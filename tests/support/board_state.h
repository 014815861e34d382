// Test support: a run state that holds a board's configuration as loadConfig leaves it.
#pragma once

#include "records/config_record.h"
#include "run/state/run_state.h"

namespace qrb::test {

// The record and the settings derived from it; no log is opened, no screen drawn.
void useBoard(RunState& state, const ConfigRecord& record);

}  // namespace qrb::test
