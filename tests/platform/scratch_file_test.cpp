#include "platform/scratch_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/dos_path.h"
#include "platform/posix_file_system.h"
#include "platform/process.h"
#include "platform/record_file.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

TEST(ScratchFileTest, NamesAreNewEachTimeAndCarryTheProcessId) {
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = scratchNameFor();
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(scratchOwner(name), ownProcessId()) << name;
    EXPECT_FALSE(isDosName(name)) << name;
  }
  struct Row {
    std::string name;
    std::optional<int> owner;
    bool scratch;
  } rows[] = {
      {".qrb-4242-0123abcd.new", 4242, true},
      {".qrb-message.new", std::nullopt, true},        // the older, fixed form
      {".qrb-QRI00005.042.new", std::nullopt, true},
      {".qrb-x-1.new", std::nullopt, true},
      {"QRI00005.042", std::nullopt, false},
      {".qrb-4242-0123abcd.msg", std::nullopt, false},
      {"qrb-4242-0123abcd.new", std::nullopt, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(isScratchName(row.name), row.scratch) << row.name;
    EXPECT_EQ(scratchOwner(row.name), row.owner) << row.name;
  }
}

// Tidying deletes what no running process holds: the scratch of a process that has
// ended, one of this very id (left by an earlier process that had it), and the older
// form without an id. A running process's scratch, and every other file, stays.
TEST(ScratchFileTest, TidyingDeletesOnlyTheScratchOfRunsThatHaveEnded) {
  TempDir dir;
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string live = ".qrb-" + std::to_string(running) + "-0000abcd.new";
  const std::string dead = ".qrb-" + std::to_string(ended) + "-0000abcd.new";
  const std::string mine = ".qrb-" + std::to_string(ownProcessId()) + "-0000abcd.new";
  for (const std::string& name : {live, dead, mine, std::string(".qrb-message.new"), std::string("5.msg"),
                                  std::string(".qrb-QRI00005.042"), std::string("QRI00005.042")})
    writeFile(name, "x");
  PosixFileSystem files;
  removeDeadScratch(files, "");
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  std::vector<std::string> expected = {live, ".qrb-QRI00005.042", "5.msg", "QRI00005.042"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listNames("."), expected);

  // A folder named with a trailing separator, and one that is not there.
  makeDirs("sub");
  writeFile("sub/" + dead, "x");
  removeDeadScratch(files, dir.path() + "/sub/");
  removeDeadScratch(files, dir.path() + "/missing");
  EXPECT_EQ(listNames("sub"), std::vector<std::string>{});
}

// A file is put in place through a scratch file of its own, never through a fixed name
// another run could hold at the same moment.
TEST(ScratchFileTest, AWholeFileIsWrittenUnderAScratchNameNoOtherFileHas) {
  TempDir dir;
  writeFile(".qrb-TOP-IBBS.DAT.new", "another run's");
  PosixFileSystem files;
  replaceWholeFile(files, "TOP-IBBS.DAT", "new list");
  EXPECT_EQ(readFile("TOP-IBBS.DAT"), "new list");
  EXPECT_EQ(readFile(".qrb-TOP-IBBS.DAT.new"), "another run's");
  EXPECT_EQ(listNames("."), (std::vector<std::string>{".qrb-TOP-IBBS.DAT.new", "TOP-IBBS.DAT"}));
}

}  // namespace
}  // namespace qrb::test
