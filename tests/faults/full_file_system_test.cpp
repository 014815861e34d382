// Whole runs of the built program on a file system that fills up: writes beyond a file
// size limit, and a small file system with only a few pages left. Each run ends cleanly
// or through the failure handler with the code of its step; once there is room again,
// the next run completes the cycle and nothing is lost or written over.
#include <gtest/gtest.h>
#include <unistd.h>

#include "run/state/failure_handler.h"
#include "support/board_scenarios.h"
#include "support/bounded_run.h"
#include "support/test_board.h"
#include "support/test_mount.h"

namespace qrb::test {
namespace {

// Checks one run that had too little room: it ended normally, or through the failure
// handler with one of the run's codes and the host's reason; then a run with room
// completes the cycle.
void expectRecovery(const RunScenario& scenario, const CleanRun& clean, const std::string& root,
                    const BoundedResult& tight, const std::string& reason, const std::string& where) {
  ASSERT_FALSE(tight.timedOut) << where << ": hang";
  ASSERT_EQ(tight.signal, 0) << where << ": crash";
  if (tight.status != 0) {
    EXPECT_EQ(tight.status, 1) << where;
    size_t at = tight.output.find(std::string(kFailureText));
    ASSERT_TRUE(at != std::string::npos && at >= 9) << where << ": " << tight.output;
    const std::string code = tight.output.substr(at - 9, 9);
    const CheckpointEntry* checkpoint = checkpointOfCode(code);
    EXPECT_TRUE(checkpoint && scenario.steps.count(checkpoint->step)) << where << ": " << code;
    EXPECT_NE(tight.output.find(reason), std::string::npos) << where << ": " << tight.output;
  }
  BoundedResult roomy = runBounded({root, {scenario.word}, "\n"}, 10);
  EXPECT_EQ(roomy.status, 0) << where << ", then with room: " << roomy.output;
  std::vector<std::string> broken = brokenRules(scenario, clean, snapshot(root), root);
  EXPECT_TRUE(broken.empty()) << where << ", then with room:" << joined(broken);
}

class FullFileSystem : public ::testing::TestWithParam<RunScenario> {};

// Writes beyond the limit fail with "File too large" (SIGXFSZ is ignored), leaving a
// file cut at the limit, as a full disk would.
TEST_P(FullFileSystem, FilesThatCannotGrowBeyondALimit) {
  const RunScenario& scenario = GetParam();
  TempDir dir;
  const std::string root = dir.path();
  const CleanRun clean = cleanRun(scenario, root);
  ASSERT_EQ(clean.status, 0);
  const long limits[] = {0,   1,   2,   10,  64,   100,  150,  190,  200,  222,  273, 300,
                         506, 600, 740, 814, 1000, 1500, 1702, 2000, 2220, 3000, 4096};
  for (long limit : limits) {
    prepareBoard(scenario, root);
    BoundedResult tight = runBounded({root, {scenario.word}, "\n", limit}, 10);
    expectRecovery(scenario, clean, root, tight, "File too large",
                   scenario.name + ", files limited to " + std::to_string(limit) + " bytes");
  }
  std::printf("[ faults   ] %s: %zu file size limits tried\n", scenario.name.c_str(), std::size(limits));
}

TEST_P(FullFileSystem, ASmallFileSystemWithFewPagesLeft) {
  const RunScenario& scenario = GetParam();
  TempDir dir;
  SmallFileSystem small(dir.path() + "/small");
  if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CAP_SYS_ADMIN); the file size limits still run";
  const std::string root = dir.path() + "/small/board";
  makeDirs(root);
  ASSERT_EQ(::chdir(root.c_str()), 0);
  const CleanRun clean = cleanRun(scenario, root);
  ASSERT_EQ(clean.status, 0);
  int tried = 0;
  for (int pages = 0; pages <= 10; ++pages) {
    prepareBoard(scenario, root);
    small.leaveFree(pages * 4096);
    BoundedResult tight = runBounded({root, {scenario.word}, "\n"}, 10);
    small.makeRoom();
    expectRecovery(scenario, clean, root, tight, "No space left on device",
                   scenario.name + ", " + std::to_string(pages) + " pages free");
    ++tried;
  }
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::printf("[ faults   ] %s: %d levels of free space tried\n", scenario.name.c_str(), tried);
}

std::string scenarioName(const ::testing::TestParamInfo<RunScenario>& info) {
  std::string name;
  for (char c : info.param.name) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, FullFileSystem, ::testing::ValuesIn(wholeRunScenarios()), scenarioName);

}  // namespace
}  // namespace qrb::test
