// stampLocalScores: the local score list stamped with the board's name into the work file.
#pragma once

#include "run/outbound/game_file.h"
#include "run/state/checkpoint.h"

namespace qrb {

struct RunState;

// Copies the records of QUORBA.IBT of the game folder that `copy` takes into a new
// QRB-IBBS.TMP, with the configured BBS name in every record; tmpCode guards the work
// file, ibtCode the local list. A copy that fails (a full disk) leaves no work list.
void stampLocalScores(RunState& state, Checkpoint tmpCode, Checkpoint ibtCode, LocalCopy copy);

}  // namespace qrb
