// A folder whose read fails part-way, as on a 32-bit board reading a 64-bit file system:
// the run fails and says why, numbers no message and takes in nothing, and the next run
// with a sound read completes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "testing/posix/failing_folder_reads.h"
#include "run/state/failure_handler.h"
#include "support/board_scenarios.h"
#include "support/score_lists.h"
#include "platform/posix/posix_file_system.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

TEST(FailingFolderReadTest, TheRunFailsAndNumbersOrTakesInNothing) {
  struct Case {
    RunScenario scenario;
    const char* folder;  // the folder whose read fails, below the board
  } cases[] = {
      {nodeOutboundScenario(), "netmail"},
      {nodeInboundScenario(), "inbound"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string folder = root + "/" + c.folder;
    // Forty stored messages: a listing cut short would number the next one from 2.
    auto prepare = [&] {
      prepareBoard(c.scenario, root);
      for (int i = 2; i <= 41; ++i) writeFile(folder + "/" + std::to_string(i) + ".MSG", std::string(190, 'h'));
    };
    prepare();
    ASSERT_EQ(TestPlatform().run({c.scenario.word}), kExitOk);
    const std::vector<std::string> afterClean = listNames(folder);
    prepare();
    const std::vector<std::string> before = listNames(folder);

    FailingFolderReads reads(folder, 7, EOVERFLOW);
    TestPlatform broken(std::make_unique<PosixFileSystem>(reads));
    const std::string where = c.scenario.name + ", " + c.folder + " read fails";
    EXPECT_EQ(broken.run({c.scenario.word}), kExitFailure) << where;
    EXPECT_GE(reads.failures(), 1) << where;
    EXPECT_NE(broken.screen.line(2).find(": " + std::string(std::strerror(EOVERFLOW))), std::string::npos)
        << where << ": " << broken.screen.line(2);
    std::vector<std::string> left = listNames(folder);
    std::erase(left, "0.MSG");  // the probe of the failed run, replaced by the next run
    EXPECT_EQ(left, before) << where;
    if (c.scenario.word == "-IBBSIN") {
      EXPECT_EQ(readFile(root + "/game/TOP-IBBS.DAT"), scoreList(11, "Old")) << where;
    }

    TestPlatform sound;
    EXPECT_EQ(sound.run({c.scenario.word}), kExitOk) << where << ", then: " << sound.screen.line(2);
    EXPECT_EQ(listNames(folder), afterClean) << where << ", then a sound run";
  }
}

}  // namespace
}  // namespace qrb::test
