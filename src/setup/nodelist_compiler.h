// compileNodelist: QRB-NODE.LST, the league's node list as text, into QRB-NODE.DAT.
#pragma once

#include "setup/setup_input.h"

namespace qrb {

struct RunState;

inline constexpr const char* kNodeListTextName = "QRB-NODE.LST";

// Compiles the list in the configured IBBS folder, one NodeRecord per pair of lines
// (address, BBS name). The records go into a new file that replaces QRB-NODE.DAT only
// when every pair compiled; a list with a missing name or an address that is not
// zone:net/node is shown with its line number and leaves the old QRB-NODE.DAT as it
// was. Ends by waiting for a key.
ScreenEnd compileNodelist(RunState& state);

}  // namespace qrb
