// Game files: the news flag and the local list in the game folder, tested before an
// outbound run sends and read when it copies the list. The game's account may write that
// folder, so both are opened read-only and never through a link (see no_follow_file.h):
// a file of the game's account that this one may only read is read, and deleting one
// needs only write access to the folder.
#pragma once

#include <cstdint>
#include <string>

namespace qrb {

struct RunState;

// The most whole records a node's local list may hold: a hundred times the ten that a
// co-ordinator files of a packet, so every list a game keeps travels whole, while a huge
// file in the game folder cannot fill the disk with its copies.
inline constexpr int64_t kMostLocalRecords = 1000;

// How much of the local list an outbound run copies: every record (a node's packet
// carries them all; a list of more than kMostLocalRecords is refused, nothing of it sent)
// or the first ten (all that a co-ordinator files of its own list).
enum class LocalCopy { WholeList, FiledRecords };

// True when the news flag at `path` is set: a regular file of 2 bytes or more. One that
// is shorter is deleted. A symbolic link at its name is no flag either: it is deleted
// (never what it points to) and the log says so. Anything else that is no regular file
// is a Failure naming it.
bool newsFlagSet(RunState& state, const std::string& path);

// True when the local list at `path` holds content (2 bytes or more); one that is shorter
// is deleted, and none there is not made. A link or anything else that is no regular file
// at its name is a Failure naming it, as is a list longer than `copy` allows.
bool localListHoldsContent(RunState& state, const std::string& path, LocalCopy copy);

// Fails, naming the flag and the host's reason, unless the news flag at `path` can be
// deleted once its scores are sent: from a game folder where it cannot be, every run
// would send the same scores again.
void requireFlagCanBeCleared(RunState& state, const std::string& path);

// The whole records of the local list at `path` that the work list takes (see LocalCopy).
// A missing list, a link, anything that is no regular file and a list longer than `copy`
// allows are Failures naming it.
std::string localListRecords(RunState& state, const std::string& path, LocalCopy copy);

}  // namespace qrb
