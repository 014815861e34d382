// Whole runs of a league cycle disturbed at every file operation: the operation fails,
// or the process is killed right after it. Each time the run says so (or just stops),
// the next clean run completes the cycle, and nothing is lost or written over.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "run/state/failure_handler.h"
#include "support/board_scenarios.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

const std::string kLogPrefix = ">03-05-2000 14:07:33 QR202 ";

bool startsWith(const std::string& text, const std::string& lead) { return text.rfind(lead, 0) == 0; }

// The failure handler writes its two lines to the log whenever the log was open when the
// failure came: not before it was opened (its folder looked up included), nor when
// opening, measuring or closing it failed.
bool logWasOpen(const std::string& code, const std::string& failedOperation) {
  if (code.empty() || code == "ERROR:001") return false;
  if (startsWith(failedOperation, "look up ") && failedOperation.size() >= 6 &&
      failedOperation.compare(failedOperation.size() - 6, 6, "/log/.") == 0) {
    return false;
  }
  bool onLog = failedOperation.find("QRB-IBBS.LOG") != std::string::npos;
  return !(onLog && (startsWith(failedOperation, "open ") || startsWith(failedOperation, "measure ") ||
                     startsWith(failedOperation, "close ")));
}

class FaultPositions : public ::testing::TestWithParam<RunScenario> {};

TEST_P(FaultPositions, EveryFailedOperationIsReportedAndTheNextRunCompletesTheCycle) {
  const RunScenario& scenario = GetParam();
  TempDir dir;
  const std::string root = dir.path();
  const CleanRun clean = cleanRun(scenario, root);
  ASSERT_EQ(clean.status, kExitOk);
  ASSERT_EQ(brokenRules(scenario, clean, clean.after, root), std::vector<std::string>{});
  ASSERT_EQ(clean.packets, scenario.packets);

  std::vector<std::string> codes;
  for (long n = 1; n <= clean.operations; ++n) {
    prepareBoard(scenario, root);
    const std::string logBefore = readFile(root + "/log/QRB-IBBS.LOG");
    TestPlatform faulty;
    faulty.files.failAt(n);
    const int status = faulty.run({scenario.word});
    const std::string failed = faulty.files.failed();
    const std::string row1 = faulty.screen.line(1);
    const std::string row2 = faulty.screen.line(2);
    const std::string where = scenario.name + ", operation " + std::to_string(n) + " (" + failed + ")";

    EXPECT_EQ(status, kExitFailure) << where;
    ASSERT_FALSE(failed.empty()) << where;
    std::string code;
    if (row1.size() >= kFailureText.size() && row1.substr(row1.size() - kFailureText.size()) == kFailureText) {
      code = row1.substr(0, row1.size() - kFailureText.size());
    } else {
      ADD_FAILURE() << where << ": row 1 is \"" << row1 << "\"";
    }
    codes.push_back(code);
    EXPECT_EQ(row2, failed + ": injected fault") << where;
    const std::string log = readFile(root + "/log/QRB-IBBS.LOG");
    EXPECT_EQ(log.substr(0, logBefore.size()), logBefore) << where << ": the log lost lines";
    if (logWasOpen(code, failed)) {
      const std::string tail = kLogPrefix + row1 + "\r\n" + kLogPrefix + row2 + "\r\n";
      EXPECT_TRUE(log.size() >= tail.size() && log.substr(log.size() - tail.size()) == tail)
          << where << ": the log does not end with the failure";
    }

    TestPlatform again;
    EXPECT_EQ(again.run({scenario.word}), kExitOk) << where << ": the next run failed: " << again.screen.line(2);
    std::vector<std::string> broken = brokenRules(scenario, clean, snapshot(root), root);
    EXPECT_TRUE(broken.empty()) << where << ", then a clean run:" << joined(broken);
  }
  std::printf("[ faults   ] %s: %ld positions of failure tried\n", scenario.name.c_str(), clean.operations);
  // The codes follow the checkpoint table of the run's steps in order, and every step is reached.
  const std::vector<std::string> walk = codeWalk(codes);
  EXPECT_EQ(walkAgainstTable(walk, scenario.steps), std::vector<std::string>{}) << scenario.name << joined(walk);
}

TEST_P(FaultPositions, AKilledRunLosesNothingAndTheNextRunCompletesTheCycle) {
  const RunScenario& scenario = GetParam();
  TempDir dir;
  const std::string root = dir.path();
  const CleanRun clean = cleanRun(scenario, root);
  ASSERT_EQ(clean.status, kExitOk);

  for (long n = 1; n <= clean.operations; ++n) {
    prepareBoard(scenario, root);
    const std::string where = scenario.name + ", killed after operation " + std::to_string(n);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TestPlatform doomed;
      doomed.files.killAfter(n);
      doomed.run({scenario.word});
      ::_exit(99);  // not killed: the operation was never reached
    }
    int wait = 0;
    ASSERT_EQ(::waitpid(pid, &wait, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(wait) && WTERMSIG(wait) == SIGKILL) << where << ": status " << wait;

    TestPlatform again;
    EXPECT_EQ(again.run({scenario.word}), kExitOk) << where << ": the next run failed: " << again.screen.line(2);
    std::vector<std::string> broken = brokenRules(scenario, clean, snapshot(root), root);
    EXPECT_TRUE(broken.empty()) << where << ", then a clean run:" << joined(broken);
  }
  std::printf("[ faults   ] %s: %ld positions of a kill tried\n", scenario.name.c_str(), clean.operations);
}

std::string scenarioName(const ::testing::TestParamInfo<RunScenario>& info) {
  std::string name;
  for (char c : info.param.name) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, FaultPositions, ::testing::ValuesIn(wholeRunScenarios()), scenarioName);

}  // namespace
}  // namespace qrb::test
