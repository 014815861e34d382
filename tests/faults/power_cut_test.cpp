// Whole runs of a league cycle with the power cut after every file operation. A killed
// process keeps the page cache; a power cut does not. The file system keeps beside what
// the run sees what is surely on disk, under these rules, each standing for what a file
// system may do:
//
// 1. Data reaches the disk when its file is synced (fdatasync). Until then the disk may
//    hold the file's bytes as last synced, which for a new file is nothing at all
//    (delayed allocation leaves it without blocks), or the new bytes torn part-way: a new
//    file cut in the middle, a file written over new up to a sector boundary and old
//    beyond it (a 512-byte sector is written whole or not at all); whatever names the
//    file has by then.
// 2. Names reach the disk when their folder is synced (fsync on the folder). Until then
//    a folder's changes (files created, renamed in or out, deleted) may all have landed
//    or none: a journal commits a folder's changes together and in order, and each folder
//    on its own schedule, so that one folder's changes may land and another's not. A
//    rename over a file that lands without the new file's data is the zero-length file of
//    XFS, btrfs, f2fs and ext4 mounted without auto_da_alloc. A rename from one folder
//    into another is one change of the journal: it lands whole with the folder the file
//    goes into, or not at all.
// 3. What was on disk before the run is all on disk.
//
// At each cut the worst states these rules allow are built (every pending name landed
// without the pending data; none landed; one folder's alone; all but one folder's; every
// name landed with the data torn), the board is put in each, and a clean run must then
// complete the cycle as the kill sweep demands: no score lost, no list torn, no message
// without its packet, nothing written over; only a work file may be left over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <filesystem>

#include "run/state/failure_handler.h"
#include "sign/signature_scheme.h"
#include "support/board_scenarios.h"
#include "support/commit_points.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

// The prepared board as the disk holds it, and the modification times of its files (the
// inbound listing shows the oldest first, so they must come back as they were) and their
// permissions (a key pair others may read is refused).
struct PreparedDisk {
  DiskState files;
  std::map<std::string, fs::file_time_type> times;
  std::map<std::string, fs::perms> modes;
};

PreparedDisk preparedDisk(const std::string& root) {
  PreparedDisk disk;
  for (const auto& [path, bytes] : snapshot(root)) {
    const std::string host = DiskModel::normal(root + "/" + path);
    disk.files[host] = bytes;
    disk.times[host] = fs::last_write_time(host);
    disk.modes[host] = fs::status(host).permissions();
  }
  return disk;
}

// Empties the board and writes what the disk holds after the cut.
void putOnDisk(const std::string& root, const DiskState& state, const PreparedDisk& prepared) {
  for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
  makeBoardFolders(root);
  for (const auto& [path, bytes] : state) {
    fs::create_directories(fs::path(path).parent_path());
    writeFile(path, bytes);
    auto time = prepared.times.find(path);
    if (time != prepared.times.end()) fs::last_write_time(path, time->second);
    auto mode = prepared.modes.find(path);
    if (mode != prepared.modes.end()) fs::permissions(path, mode->second);
  }
}

// The work files that every run using them writes afresh: one whose deletion did not
// reach the disk may stay behind (the names of the folders land on their own), and costs
// nothing.
std::vector<std::string> withoutWorkFilesLeftOver(std::vector<std::string> broken) {
  std::erase_if(broken, [](const std::string& rule) {
    for (const char* work : {"QRB-IBBS.TMP", "DIR-INB.DAT", "QRB-MSG.DAT"})
      if (rule == std::string(work) + " is left over") return true;
    return false;
  });
  return broken;
}

class PowerCut : public ::testing::TestWithParam<RunScenario> {};

TEST_P(PowerCut, ACutAfterAnyOperationLosesNothingAndTheNextRunCompletesTheCycle) {
  const RunScenario& scenario = GetParam();
  // What reaches the disk is the model's; the host's folder only holds each state tried.
  TempDir dir(TempDir::Where::InMemory);
  const std::string root = DiskModel::normal(dir.path());
  const CleanRun clean = cleanRun(scenario, root);
  ASSERT_EQ(clean.status, kExitOk);

  size_t tried = 0;
  for (long n = 1; n <= clean.operations; ++n) {
    prepareBoard(scenario, root);
    const PreparedDisk prepared = preparedDisk(root);
    std::vector<DiskState> states;
    std::string cutAfter;
    {
      DiskModel disk(prepared.files);
      TestPlatform cut;
      cut.files.keepDisk(disk);
      cut.files.cutPowerAfter(n);
      cut.run({scenario.word});
      states = cut.files.cutStates();
      cutAfter = cut.files.cutOperation();
    }
    ASSERT_FALSE(states.empty()) << scenario.name << ": no cut after operation " << n;
    for (size_t k = 0; k < states.size(); ++k) {
      putOnDisk(root, states[k], prepared);
      const std::string where = scenario.name + ", power cut after operation " + std::to_string(n) + " (" +
                                cutAfter + "), disk state " + std::to_string(k + 1);
      TestPlatform again;
      EXPECT_EQ(again.run({scenario.word}), kExitOk) << where << ": the next run failed: " << again.screen.line(2);
      std::vector<std::string> broken = withoutWorkFilesLeftOver(brokenRules(scenario, clean, snapshot(root), root));
      EXPECT_TRUE(broken.empty()) << where << ", then a clean run:" << joined(broken);
      ++tried;
    }
  }
  std::printf("[ faults   ] %s: %ld positions of a power cut, %zu disk states tried\n", scenario.name.c_str(),
              clean.operations, tried);
}

// The step of each commit point has told the run it is done: a power cut at that moment
// finds on disk what the step committed, as the run saw it then (not merely the old state
// or the new one whole).
TEST(PowerCutAtCommitPoints, ACutJustAfterTheStepIsDoneKeepsTheNewState) {
  TempDir dir(TempDir::Where::InMemory);
  const std::string root = DiskModel::normal(dir.path());
  std::set<CommitPoint> walked;
  for (const CommitPointEntry& entry : kCommitPoints) {
    const RunScenario scenario = entry.scenario();
    std::vector<std::string> operations;
    {
      prepareBoard(scenario, root);
      TestPlatform clean;
      clean.setKeys(scenario.keys);
      clean.files.record();
      ASSERT_EQ(clean.run({scenario.word}), kExitOk) << entry.name << ": " << clean.screen.line(2);
      operations = clean.files.recorded();
    }
    const long done = stepDoneAfter(entry, operations, root);
    ASSERT_GT(done, 0) << entry.name << ": the run never gives up " << entry.givesUp.path;

    prepareBoard(scenario, root);
    DiskModel disk(preparedDisk(root).files);
    TestPlatform cut;
    cut.setKeys(scenario.keys);
    cut.files.keepDisk(disk);
    cut.files.cutPowerAfter(done);
    cut.run({scenario.word});
    const std::string where = entry.name + ", power cut after operation " + std::to_string(done) + " (" +
                              cut.files.cutOperation() + ")";
    size_t kept = 0;
    for (const auto& [path, bytes] : cut.files.cutSeen()) {
      const bool committed = std::any_of(entry.kept.begin(), entry.kept.end(), [&, &p = path](const std::string& k) {
        return p.rfind(root + "/" + k, 0) == 0;
      });
      if (!committed) continue;
      ++kept;
      for (size_t k = 0; k < cut.files.cutStates().size(); ++k) {
        const DiskState& state = cut.files.cutStates()[k];
        auto found = state.find(path);
        EXPECT_TRUE(found != state.end() && found->second == bytes)
            << where << ", disk state " << k + 1 << ": " << path
            << (found == state.end() ? " is not on disk" : " is not on disk as the run wrote it");
      }
    }
    EXPECT_GT(kept, 0u) << where << ": none of what the step commits is there";
    walked.insert(entry.point);
  }
  const int signedOnly = buildScheme().available() ? 0 : kSignedOnlyCommitPointCount;
  EXPECT_EQ(walked.size(), static_cast<size_t>(kCommitPointCount - signedOnly)) << "a commit point without a row";
}

std::string scenarioName(const ::testing::TestParamInfo<RunScenario>& info) {
  std::string name;
  for (char c : info.param.name) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

// The disk model holds regular files only.
std::vector<RunScenario> scenariosOfFiles() {
  std::vector<RunScenario> scenarios = wholeRunScenarios();
  std::erase_if(scenarios, [](const RunScenario& s) { return !s.filesOnly; });
  return scenarios;
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, PowerCut, ::testing::ValuesIn(scenariosOfFiles()), scenarioName);

}  // namespace
}  // namespace qrb::test
