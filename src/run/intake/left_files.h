// Files of the inbound folder that are not this board's (another node's QRO, a QRI of a
// board missing from the node list): each is logged in the run that first finds it, not
// in every run after, and every run that finds more than a few says how many in one line.
// The names a run left are kept in QRB-LEFT.DAT in the current folder: text lines of
// upper-cased names, rewritten only when they change.
#pragma once

#include <cstddef>
#include <string_view>

namespace qrb {

struct RunState;

inline constexpr const char* kLeftFilesName = "QRB-LEFT.DAT";
// More files left than this get a line of their own in every run.
inline constexpr size_t kFewLeftFiles = 3;

// Reads the names the last run left, under the code current (the listing's). A missing
// or damaged list, or something that is no regular file, reads as none.
void readLeftFiles(RunState& state);

// True when the last run left the file `name` (then it is not logged again while it stays
// what it was).
bool leftBefore(const RunState& state, std::string_view name);
// Notes that the file `name` is not this board's and stays in the folder.
void noteLeft(RunState& state, std::string_view name);

// At the end of the scan: the line that counts the files left, when there are more than
// a few, and the names written (under the packet history's checkpoint) when they changed.
void finishLeftFiles(RunState& state);

}  // namespace qrb
