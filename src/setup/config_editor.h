// editConfig: the configuration editor's option loop, field entry and toggles.
#pragma once

#include "setup/setup_input.h"

namespace qrb {

struct RunState;

// Loads the working values, shows the configuration menu and runs the option loop until
// Q saves them or X drops them, or input ends.
ScreenEnd editConfig(RunState& state);

}  // namespace qrb
