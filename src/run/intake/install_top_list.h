// installTopList: a score list put in place of the game's TOP-IBBS.DAT.
#pragma once

#include <string_view>

#include "run/state/checkpoint.h"

namespace qrb {

struct RunState;
class RecordFile;

// Puts the whole records of an open score list in place of TOP-IBBS.DAT of the game
// folder, under the given checkpoint code; closes the source.
void installTopList(RunState& state, RecordFile& source, Checkpoint code);
// The same for records already read.
void installTopList(RunState& state, std::string_view records, Checkpoint code);

}  // namespace qrb
