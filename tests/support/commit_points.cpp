/*
 * Pairs commit points with a run that passes them, the operation that gives something up there and
 * the paths that must then be on disk, and finds in a run's recorded operations where that step
 * ends. The table is built during static initialisation: the rows written out below come first,
 * then the signed rows when buildScheme() is available. stepDoneAfter takes one row and matches it
 * against the recorded text, so it depends on the wording of the operations: "delete ", "rename
 * ... to ...", "sync ", "close " and "write ".
 */
#include "support/commit_points.h"

#include "sign/signature_scheme.h"
#include "support/board_scenarios.h"
#include "testing/disk_model.h"

namespace qrb::test {

namespace {

// The rows of the boards that sign: the signature's message numbered before the
// packet's, the signature deleted before its packet, and the counts of the health report
// written once the packets they count are deleted or in BAD on disk.
std::vector<CommitPointEntry> signedCommitPoints() {
  // Used as it stands for the deletion of a packet and, with three more paths, for the counts, so
  // the counts row asks for at least as much as the deletion row.
  const std::vector<std::string> coordinatorTook = {"QRB-DUPE.DAT", "QRB-IBBS.DAT", "QRB-IBBS.IDX", "QRB-IBBS.GHS",
                                                    "game/QUORBA.PLK"};
  std::vector<std::string> counted = coordinatorTook;
  counted.insert(counted.end(), {"QRB-SIGS.DAT", "QRB-WAIT.DAT", "inbound/"});
  return {
      {CommitPoint::MessageNumbered, "a signed node's messages numbered", signedNodeOutboundScenario,
       {StepOperation::Verb::RenameOnto, "netmail/"}, {"netmail/", "data/", "PACKET.CTL"}},
      {CommitPoint::PacketDeleted, "a signed packet the co-ordinator took deleted", signedCoordinatorInboundScenario,
       {StepOperation::Verb::Delete, "inbound/QRI"}, coordinatorTook},
      {CommitPoint::PacketDeleted, "a signed list the node took deleted", signedNodeInboundScenario,
       {StepOperation::Verb::Delete, "inbound/QRO"}, {"QRB-DUPE.DAT", "game/TOP-IBBS.DAT"}},
      {CommitPoint::CountsWritten, "the co-ordinator's counts of signatures written", signedCoordinatorInboundScenario,
       {StepOperation::Verb::RenameOnto, "QRB-SIGS.DAT"}, counted},
  };
}

std::vector<CommitPointEntry> allCommitPoints(std::vector<CommitPointEntry> rows) {
  if (buildScheme().available()) {
    // The range-for keeps the returned vector alive until the loop ends, so its rows can be moved
    // out through a plain reference.
    for (CommitPointEntry& row : signedCommitPoints()) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

// The extern declaration in the header gives this const external linkage. It is filled by code at
// start-up, so a static object of another source file must not read it while it is being
// initialised. The scenarios are stored as function pointers; filling the table prepares no board.
const std::vector<CommitPointEntry> kCommitPoints = allCommitPoints({
    {CommitPoint::MessageNumbered, "a node's message numbered", nodeOutboundScenario,
     {StepOperation::Verb::RenameOnto, "netmail/"}, {"netmail/", "data/", "PACKET.CTL"}},
    {CommitPoint::NewsFlagCleared, "a node's news flag cleared", nodeOutboundScenario,
     {StepOperation::Verb::Delete, "game/QUORBA.PLK"}, {"netmail/", "data/", "PACKET.CTL"}},
    {CommitPoint::NewsFlagCleared, "the co-ordinator's news flag cleared", coordinatorOutboundScenario,
     {StepOperation::Verb::Delete, "game/QUORBA.PLK"},
     {"netmail/", "data/", "PACKET.CTL", "QRB-IBBS.DAT", "QRB-IBBS.IDX", "QRB-IBBS.GHS", "game/TOP-IBBS.DAT"}},
    {CommitPoint::ListReplaced, "a node's list replaced", nodeInboundScenario,
     {StepOperation::Verb::RenameOnto, "game/TOP-IBBS.DAT"}, {"game/TOP-IBBS.DAT"}},
    {CommitPoint::ListReplaced, "the co-ordinator's list replaced", coordinatorOutboundScenario,
     {StepOperation::Verb::RenameOnto, "game/TOP-IBBS.DAT"}, {"game/TOP-IBBS.DAT", "QRB-IBBS.DAT", "QRB-IBBS.IDX", "QRB-IBBS.GHS"}},
    {CommitPoint::HistoryWritten, "a node's history written", nodeInboundScenario,
     {StepOperation::Verb::RenameOnto, "QRB-DUPE.DAT"}, {"QRB-DUPE.DAT", "game/TOP-IBBS.DAT"}},
    {CommitPoint::HistoryWritten, "the co-ordinator's history written", coordinatorInboundScenario,
     {StepOperation::Verb::RenameOnto, "QRB-DUPE.DAT"}, {"QRB-DUPE.DAT", "QRB-IBBS.DAT", "QRB-IBBS.IDX", "QRB-IBBS.GHS", "game/QUORBA.PLK"}},
    {CommitPoint::PacketDeleted, "a packet the co-ordinator took deleted", coordinatorInboundScenario,
     {StepOperation::Verb::Delete, "inbound/QRI"}, {"QRB-DUPE.DAT", "QRB-IBBS.DAT", "QRB-IBBS.IDX", "QRB-IBBS.GHS", "game/QUORBA.PLK"}},
    {CommitPoint::PacketDeleted, "a list the node took deleted", nodeInboundScenario,
     {StepOperation::Verb::Delete, "inbound/QRO"}, {"QRB-DUPE.DAT", "game/TOP-IBBS.DAT"}},
    {CommitPoint::NodeListCompiled, "a node list compiled", nodeListCompileScenario,
     {StepOperation::Verb::RenameOnto, "ibbs/QRB-NODE.DAT"}, {"ibbs/QRB-NODE.DAT"}},
});

namespace {

// rfind from position 0 can match at the beginning only, so the rest of a long text is not
// searched.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The path an operation gives up by `verb`, or "" when it is another operation.
std::string givenUpPath(const std::string& operation, StepOperation::Verb verb) {
  if (verb == StepOperation::Verb::Delete) {
    return startsWith(operation, "delete ") ? operation.substr(7) : "";
  }
  // The last " to " is taken, so one inside the source path does no harm: in "rename a to b" it is
  // found at 8 and the target starts at 12.
  const size_t onto = operation.rfind(" to ");
  return startsWith(operation, "rename ") && onto != std::string::npos ? operation.substr(onto + 4) : "";
}

}  // namespace

long stepDoneAfter(const CommitPointEntry& entry, const std::vector<std::string>& operations,
                   const std::string& root) {
  // The closing slash keeps a neighbour whose name merely begins like the board's from matching:
  // "/t/board2/x" does not start with "/t/board/".
  const std::string board = DiskModel::normal(root) + "/";
  // The size stands for "not found", since no index can reach it.
  size_t last = operations.size();
  for (size_t k = 0; k < operations.size(); ++k) {
    const std::string path = givenUpPath(operations[k], entry.givesUp.verb);
    // There is no break, so a later match replaces an earlier one; with several messages renamed
    // onto netmail/, the last rename counts. An empty path marks another kind of operation and
    // must not be normalised.
    if (!path.empty() && startsWith(DiskModel::normal(path), board + entry.givesUp.path)) last = k;
  }
  if (last == operations.size()) return 0;
  // From an index to a count of operations: a match at index 2 gives 3. If a sync and a close
  // follow and then a write outside log/, the loop stops at 5, and the cut comes after the fifth
  // operation. A found step thus gives at least 1, which leaves 0 free to mean "never".
  size_t done = last + 1;
  while (done < operations.size() &&
         (startsWith(operations[done], "sync ") || startsWith(operations[done], "close ") ||
          startsWith(operations[done], "write " + board + "log/"))) {
    ++done;
  }
  return static_cast<long>(done);
}

}  // namespace qrb::test
