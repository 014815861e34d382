#include "platform/scratch_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/dos_path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/process.h"
#include "platform/record_file.h"
#include "support/memory_board.h"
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
// A scratch file is alive while its writer holds its lock, whatever process id its name
// carries: a writer in another PID namespace sharing the folder has an id that means
// nothing here, and an id that runs here may be some other process.
TEST(ScratchFileTest, TidyingDeletesOnlyTheScratchFilesWhoseLockNobodyHolds) {
  TempDir dir;
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string heldOfEnded = ".qrb-" + std::to_string(ended) + "-0000abcd.new";
  const std::string freeOfRunning = ".qrb-1-0000abcd.new";
  const std::string freeOfMine = ".qrb-" + std::to_string(ownProcessId()) + "-0000abcd.new";
  for (const std::string& name : {heldOfEnded, freeOfRunning, freeOfMine, std::string(".qrb-message.new"),
                                  std::string("5.msg"), std::string(".qrb-QRI00005.042"), std::string("QRI00005.042")})
    writeFile(name, "x");
  ASSERT_EQ(::mkfifo(".qrb-fifo-1.new", 0600), 0);
  const int writer = ::open(heldOfEnded.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  PosixFileSystem files;
  removeDeadScratch(files, "");
  ::close(writer);
  std::vector<std::string> expected = {heldOfEnded, ".qrb-QRI00005.042", "5.msg", "QRI00005.042"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listNames("."), expected);

  // A folder named with a trailing separator, and one that is not there.
  makeDirs("sub");
  writeFile("sub/" + heldOfEnded, "x");
  removeDeadScratch(files, dir.path() + "/sub/");
  removeDeadScratch(files, dir.path() + "/missing");
  EXPECT_EQ(listNames("sub"), std::vector<std::string>{});
}

// A file is put in place through a scratch file of its own, never through a fixed name
// another run could hold at the same moment.
TEST(ScratchFileTest, AWholeFileIsWrittenUnderAScratchNameNoOtherFileHas) {
  MemoryBoard dir;
  dir.writeFile(".qrb-TOP-IBBS.DAT.new", "another run's");
  replaceWholeFile(dir.files, "TOP-IBBS.DAT", "new list");
  EXPECT_EQ(dir.readFile("TOP-IBBS.DAT"), "new list");
  EXPECT_EQ(dir.readFile(".qrb-TOP-IBBS.DAT.new"), "another run's");
  EXPECT_EQ(dir.listNames("."), (std::vector<std::string>{".qrb-TOP-IBBS.DAT.new", "TOP-IBBS.DAT"}));
}

}  // namespace
}  // namespace qrb::test
