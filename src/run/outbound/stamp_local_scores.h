// stampLocalScores: the local score list stamped with the board's name into the work file.
#pragma once

#include <string_view>

namespace qrb {

struct RunState;

// Copies QUORBA.IBT of the game folder into a new QRB-IBBS.TMP, with the configured BBS
// name in every record; tmpCode guards the work file, ibtCode the local list.
void stampLocalScores(RunState& state, std::string_view tmpCode, std::string_view ibtCode);

}  // namespace qrb
