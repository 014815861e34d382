// The board's folders and files with modes that keep the board's own account out of
// them, each run as that account (not root, who may read and write anything): every one
// is a failure under the code of the step that needs it, with a reason that names the
// folder or file, and gives nothing up. None ends 0 as if the folder were empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "run/league/league_test_data.h"
#include "run/state/run_result.h"
#include "support/board_account.h"
#include "support/hostile_board.h"
#include "support/run_scenarios.h"
#include "support/score_lists.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

struct Row {
  const char* path;  // below the board; "." is the board's own folder
  mode_t mode;
  bool coordinator;
  const char* word;
  const char* code;
  // What the reason names beside the host's "Permission denied": a path below the board
  // when it begins with "/", else a name in the board's folder as the program opens it.
  const char* names;
  const char* absent = nullptr;  // a file of the board taken away first
};

// The folders and files a run needs, each kept from the board's account in turn: one
// that cannot be read (0333), nor looked into (0000), nor written (0555).
const Row kRows[] = {
    {"inbound", 0333, false, "-IBBSIN", "ERROR:002", "/inbound"},
    {"inbound", 0000, false, "-IBBSIN", "ERROR:002", "/inbound"},
    {"inbound", 0333, true, "-IBBSIN", "ERROR:002", "/inbound"},
    {"inbound", 0555, true, "-IBBSIN", "ERROR:012", "/inbound/QRI00002.001"},
    {"inbound/QRO00002.001", 0000, false, "-IBBSIN", "ERROR:005", "/inbound/QRO00002.001"},
    {"inbound/QRI00002.001", 0000, true, "-IBBSIN", "ERROR:008", "/inbound/QRI00002.001"},
    {"netmail", 0555, false, "-IBBSOUT", "ERROR:031", "/netmail/"},
    {"netmail", 0333, false, "-IBBSOUT", "ERROR:032", "/netmail"},
    {"netmail", 0000, false, "-IBBSOUT", "ERROR:031", "/netmail"},
    {"data", 0555, false, "-IBBSOUT", "ERROR:028", "/data/"},
    {"data", 0000, false, "-IBBSOUT", "ERROR:028", "/data"},
    {"game", 0555, false, "-IBBSIN", "ERROR:006", "/game/"},
    {"game", 0555, false, "-IBBSOUT", "ERROR:013", "/game/QUORBA.PLK"},
    {"game", 0000, false, "-IBBSOUT", "ERROR:013", "/game"},
    {"game/QUORBA.IBT", 0000, false, "-IBBSOUT", "ERROR:013", "/game/QUORBA.IBT"},
    {"game/TOP-IBBS.DAT", 0000, true, "-IBBSOUT", "ERROR:025", "/game/"},
    {"log", 0555, false, "-IBBSIN", "ERROR:002", "/log/QRB-IBBS.LOG", "log/QRB-IBBS.LOG"},
    {"log", 0000, false, "-IBBSOUT", "ERROR:002", "/log"},
    {"log/QRB-IBBS.LOG", 0444, false, "-IBBSIN", "ERROR:002", "/log/QRB-IBBS.LOG"},
    {"QRB-IBBS.CFG", 0000, false, "-IBBSIN", "ERROR:001", "QRB-IBBS.CFG"},
    {"QRB-NODE.DAT", 0000, true, "-IBBSIN", "ERROR:007", "QRB-NODE.DAT"},
    {".", 0555, false, "-IBBSOUT", "ERROR:032", "create .qrb-"},
};

// The board of a row: the game's new scores and its flag, a list for the node and a
// packet from node 2 for the co-ordinator, an old league list and a log.
void makeBoard(const std::string& root, bool coordinator) {
  makeHostileBoard(root, coordinator);
  writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
  writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
  writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", 3));
  writeFile(root + "/log/QRB-IBBS.LOG", ">03-05-2000 14:07:33 QR202 an earlier run\r\n");
  if (coordinator) {
    writeFile(root + "/inbound/QRI00002.001", boardList("Node Two", "T", 10));
  } else {
    writeFile(root + "/inbound/QRO00002.001", scoreList(11, "New"));
  }
}

TEST(PermissionTest, AFolderOrFileTheBoardsAccountCannotUseFailsTheRunNamingIt) {
  for (const Row& row : kRows) {
    const std::string where = std::string(row.path) + " " + std::to_string(row.mode / 64) +
                              std::to_string(row.mode / 8 % 8) + std::to_string(row.mode % 8) + ", " +
                              (row.coordinator ? "co-ordinator " : "node ") + row.word;
    TempDir dir;
    const std::string root = dir.path();
    makeBoard(root, row.coordinator);
    if (row.absent != nullptr) {
      ASSERT_EQ(::unlink((root + "/" + row.absent).c_str()), 0) << where;
    }
    const FileTree before = snapshot(root);
    const std::string host = root + "/" + row.path;
    ASSERT_EQ(::chmod(host.c_str(), row.mode), 0) << where;
    const BoundedResult run = runAsBoardAccount(root, row.word);
    ::chmod(host.c_str(), 0755);
    ASSERT_FALSE(run.timedOut) << where;
    EXPECT_EQ(run.status, kExitFailure) << where << ": " << run.errors;
    EXPECT_NE(run.errors.find(row.code), std::string::npos) << where << ": " << run.errors;
    const std::string named = row.names[0] == '/' ? root + row.names : std::string(row.names);
    EXPECT_NE(run.errors.find(named), std::string::npos) << where << ": the reason does not name it: " << run.errors;
    EXPECT_NE(run.errors.find(": Permission denied"), std::string::npos) << where << ": " << run.errors;
    // Nothing given up: the news flag stays set, the packet stays, the old list stays.
    const FileTree after = snapshot(root);
    for (const char* kept : {"game/QUORBA.PLK", "inbound/QRO00002.001", "inbound/QRI00002.001", "game/TOP-IBBS.DAT"}) {
      if (!before.count(kept)) continue;
      EXPECT_TRUE(after.count(kept) && after.at(kept) == before.at(kept)) << where << ": " << kept << " was given up";
    }
  }
}

}  // namespace
}  // namespace qrb::test
