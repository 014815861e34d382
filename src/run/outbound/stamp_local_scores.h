// stampLocalScores: the local score list stamped with the board's name into the work file.
#pragma once

#include "run/state/checkpoint.h"

namespace qrb {

struct RunState;

// Copies QUORBA.IBT of the game folder into a new QRB-IBBS.TMP, with the configured BBS
// name in every record; tmpCode guards the work file, ibtCode the local list.
void stampLocalScores(RunState& state, Checkpoint tmpCode, Checkpoint ibtCode);

}  // namespace qrb
