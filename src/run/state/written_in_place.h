// Files a run writes in place (league files, the packet serial, the news flag, the high
// score), whose data must be on disk before the run gives up what they replace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qrb {

struct RunState;
class ReplacingFile;

// Notes that the run wrote into the file at `path` in place; its data goes on disk at the
// next commit point, in that point's batch.
void noteWrittenInPlace(RunState& state, std::string_view path);

// Puts on disk, as one batch, the data of `files` and of every file written in place
// since the last commit point.
void syncWithWrittenInPlace(RunState& state, std::vector<std::string> files);

// The commit point of a new file that names what the run wrote in place: its data on
// disk in one batch with every file written in place since the last commit point, its
// name, then the names of `folder` (the folder that holds it).
void commitWithWrittenInPlace(RunState& state, ReplacingFile& file, std::string_view folder);

}  // namespace qrb
