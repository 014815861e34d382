// The configuration menu: letters A to L with their values, and the two ways out.
#pragma once

namespace qrb {

struct RunState;
struct WorkingConfig;

// Clears the screen and draws the menu of the working values on rows 1 to 16.
void drawConfigMenu(RunState& state, const WorkingConfig& working);

}  // namespace qrb
