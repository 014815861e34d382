// Test support: whole runs on a prepared board, and the rules the board must keep after
// a run that failed or was killed and the clean run that follows it.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "records/address_form.h"
#include "run/state/checkpoint.h"
#include "support/message_bytes.h"

namespace qrb::test {

// Every file below a folder: path relative to it -> bytes.
using FileTree = std::map<std::string, std::string>;
FileTree snapshot(const std::string& root);

// One run of a board from a prepared state.
struct RunScenario {
  std::string name;
  std::string word;  // "-IBBSOUT", "-IBBSIN" or "-SETUP"
  std::string keys;  // typed at the setup's menus
  // Builds the board in `root`, the current folder (its folders exist and are empty).
  std::function<void(const std::string& root)> prepare;
  // The steps of the run whose checkpoints it works under.
  std::set<RunStep> steps;
  // Files the board holds before the run that a stopped run left behind (paths relative
  // to the board): they need not stay, and whatever stays of them must keep the rules.
  std::set<std::string> leftovers;
  // False when the board holds something besides regular files in the board's folders
  // (a folder in a file's place), which the disk model of a power cut does not hold.
  bool filesOnly = true;
  // The messages the run sends, by destination text; the subject is read from the file.
  std::map<std::string, ExpectedMessage> messages;
  // The packet bytes the run attaches, by destination text.
  std::map<std::string, std::string> packets;
  // A board that signs what it sends: its address and public key (empty when it does
  // not sign). Every packet it attaches then has its signature file attached too.
  AddressParts signer;
  std::string signerKey;
};

// Names the scenario in test output.
inline void PrintTo(const RunScenario& scenario, std::ostream* out) { *out << scenario.name; }

// Empties `root` and prepares the scenario's board in it.
void prepareBoard(const RunScenario& scenario, const std::string& root);

// What a clean run from the prepared board leaves: the tree, the count of file
// operations, and the packet bytes attached to each destination.
struct CleanRun {
  int status = -1;
  long operations = 0;
  FileTree before, after;
  std::map<std::string, std::string> packets;  // destination text -> packet bytes
};
CleanRun cleanRun(const RunScenario& scenario, const std::string& root);

// The broken rules (empty when none) of the tree `after`, left by a disturbed run and the
// clean run that followed, against the tree of an undisturbed run:
// - every file outside the log, netmail and data folders is as the clean run left it,
//   except PACKET.CTL (a serial spent by a failed run stays spent), and the dates of the
//   packet history QRB-DUPE.DAT (a built program's clock is the host's);
// - the log keeps what it held before the runs;
// - every message that was there before keeps its bytes; every other file of the
//   netmail folder is a complete message (header and the four control lines) to one of
//   the destinations, naming in its subject a packet that exists with the records the
//   clean run sent there (or its signature file), and no two messages name the same
//   file; every destination of the clean run got a message; on a board that signs,
//   every packet attached has its signature file attached too, the board's good
//   signature of it;
// - every file of the data folder that was there before keeps its bytes; other files
//   there are packets, signature files or the hidden scratch files of an interrupted
//   replacement.
std::vector<std::string> brokenRules(const RunScenario& scenario, const CleanRun& clean, const FileTree& after,
                                     const std::string& root);

// The lines, each on a line of its own and indented, for a failure's message.
std::string joined(const std::vector<std::string>& lines);

// The checkpoint codes seen for positions 1, 2, ..., with repeats in a row dropped.
std::vector<std::string> codeWalk(const std::vector<std::string>& codesByPosition);

// The entry of the checkpoint table with that code, or null.
const CheckpointEntry* checkpointOfCode(const std::string& code);

// How a walk of codes breaks the checkpoint table (empty when it keeps it): every code is
// one of the table's, of one of the scenario's steps; within each step the codes come in
// the table's order, a step that loops starting again at its first; every step is reached.
std::vector<std::string> walkAgainstTable(const std::vector<std::string>& walk, const std::set<RunStep>& steps);

}  // namespace qrb::test
