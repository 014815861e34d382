// installTopList: a score list put in place of the game's TOP-IBBS.DAT.
#pragma once

#include <string_view>

namespace qrb {

struct RunState;
class RecordFile;

// Puts the whole records of an open score list in place of TOP-IBBS.DAT of the game
// folder, under the given checkpoint code; closes the source.
void installTopList(RunState& state, RecordFile& source, std::string_view code);
// The same for records already read.
void installTopList(RunState& state, std::string_view records, std::string_view code);

}  // namespace qrb
