// editConfig: the configuration editor's option loop, field entry and toggles.
#pragma once

namespace qrb {

struct RunState;

// Loads the working values, shows the configuration menu and runs the option loop until
// Q saves them or X drops them; then returns to the main menu.
void editConfig(RunState& state);

}  // namespace qrb
