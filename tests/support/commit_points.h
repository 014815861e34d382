// Test support: the commit points of the runs, one typed table, and what a power cut just
// after each must find on disk.
#pragma once

#include <string>
#include <vector>

#include "support/run_scenarios.h"

namespace qrb::test {

// The places where a run gives something up once what replaces it is on disk.
enum class CommitPoint {
  MessageNumbered,   // a stored message takes its number: the mailer then sends it
  NewsFlagCleared,   // QUORBA.PLK goes: no later run sends these scores again
  ListReplaced,      // the old TOP-IBBS.DAT goes
  HistoryWritten,    // the old QRB-DUPE.DAT goes: the new one makes older copies stale
  PacketDeleted,     // an inbound packet goes: nothing else holds its scores
  NodeListCompiled,  // the old QRB-NODE.DAT goes (-SETUP)
  CountsWritten,     // the old QRB-SIGS.DAT goes: the packets counted are where they went
};
inline constexpr int kCommitPointCount = 7;
// The commit points that only a board that signs passes (none in a build without signing).
inline constexpr int kSignedOnlyCommitPointCount = 1;

// The operation by which a step gives its thing up: a rename onto a path, or a deletion
// of one. Paths are relative to the board and match by their beginning ("netmail/" is
// any file of that folder).
struct StepOperation {
  enum class Verb { RenameOnto, Delete } verb;
  std::string path;
};

struct CommitPointEntry {
  CommitPoint point;
  std::string name;
  RunScenario (*scenario)();
  StepOperation givesUp;  // the last operation of this kind in the run is the one cut after
  // What must be on disk, as the run saw it, once the step is done (paths relative to the
  // board, matched by their beginning).
  std::vector<std::string> kept;
};

// Every commit point in at least one run; a point that two kinds of board pass has a row
// for each, and a board that signs its own rows (in a build that signs).
extern const std::vector<CommitPointEntry> kCommitPoints;

// The number of the operation after which the step of `entry` is done, in the recorded
// operations of an undisturbed run on the board at `root`: past the operation it gives
// its thing up by come only its own syncs, the closing of its files and the log lines that
// report it. 0 when the run never gives that thing up.
long stepDoneAfter(const CommitPointEntry& entry, const std::vector<std::string>& operations,
                   const std::string& root);

}  // namespace qrb::test
