#include <gtest/gtest.h>

#include "run/intake/install_top_list.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "support/board_state.h"
#include "support/score_lists.h"
#include "support/memory_platform.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

struct TopBoard {
  TopBoard() {
    p.makeBoardFolders();
    useBoard(state, boardConfig(dir.path()));
  }
  std::string top() const { return dir.path() + "/game/TOP-IBBS.DAT"; }
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state{p.platform};
};

TEST(InstallTopListTest, HoldsExactlyTheSourceWholeRecords) {
  struct Case {
    std::string before;  // "-" for no file
    std::string source;
  } cases[] = {
      {scoreList(5, "Old"), scoreList(3)},         // shorter list over a longer one
      {scoreList(5, "Old"), "x"},                  // no whole record empties the list
      {"-", scoreList(11) + "rest"},               // created; the short tail is not copied
      {"1234567", scoreList(2)},                   // a small leftover is not kept either
      {scoreList(11, "Old"), scoreList(11)},
  };
  for (const Case& c : cases) {
    TopBoard b;
    if (c.before != "-") b.dir.writeFile(b.top(), c.before);
    b.dir.writeFile("SOURCE.LST", c.source);
    RecordFile source(b.p.files, "SOURCE.LST", 74, Access::Default);
    installTopList(b.state, source, Checkpoint::ListInstall);
    EXPECT_FALSE(source.isOpen());
    EXPECT_EQ(b.dir.readFile(b.top()), c.source.substr(0, c.source.size() / 74 * 74));
    EXPECT_EQ(b.state.checkpoint, "ERROR:006");
    EXPECT_TRUE(b.dir.fileExists("SOURCE.LST"));
    EXPECT_EQ(b.dir.listNames(b.dir.path() + "/game"), std::vector<std::string>{"TOP-IBBS.DAT"});
  }
}

TEST(InstallTopListTest, AFailureAtAnyStepLeavesTheOldListWhole) {
  for (long n = 1;; ++n) {
    TopBoard b;
    b.dir.writeFile(b.top(), scoreList(11, "Old"));
    b.dir.writeFile("SOURCE.LST", scoreList(3));
    RecordFile source(b.p.files, "SOURCE.LST", 74, Access::Default);
    b.p.files.failAt(b.p.files.operations() + n);
    try {
      installTopList(b.state, source, Checkpoint::RankedListInstall);
    } catch (const Failure&) {
      const std::string failed = b.p.files.failed();
      EXPECT_EQ(b.state.checkpoint, "ERROR:025") << failed;
      // The new list is closed, and its folder synced, only once it has its name: a
      // failure there leaves it whole.
      const bool named = (failed.rfind("close ", 0) == 0 && failed.find("/.qrb-") != std::string::npos) ||
                         failed.rfind("sync folder ", 0) == 0;
      EXPECT_EQ(b.dir.readFile(b.top()), named ? scoreList(3) : scoreList(11, "Old")) << failed;
      continue;
    }
    EXPECT_EQ(b.dir.readFile(b.top()), scoreList(3));
    EXPECT_GT(n, 3);  // the copy takes several file steps, each of which failed above
    break;
  }
}

}  // namespace
}  // namespace qrb::test
