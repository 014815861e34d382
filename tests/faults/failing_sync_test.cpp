// Whole runs of a league cycle whose host reports a sync failed (an I/O error, a full
// disk), at every sync call the run makes, on a file system synced whole and on one
// synced file by file: the run fails under the code of its step and names the host's
// reason, gives nothing up (the news flag stays set, every inbound packet stays, a list
// is the old one or the new one whole), and the next sound run completes the cycle.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "run/state/failure_handler.h"
#include "support/board_scenarios.h"
#include "support/score_lists.h"
#include "platform/posix/posix_file_system.h"
#include "support/test_board.h"
#include "testing/posix/recorded_syncs.h"

namespace qrb::test {
namespace {

// The code a failed sync of a scenario's run shows, by the step whose commit point it
// is part of (the list replaced in the game folder, or the run's other commit point);
// what the run gives up at its commit points, which a failed sync must leave as it was
// (the news flag, the packets it files or installs); and the lists it replaces, which
// must be the old one, the new one, or one the run installed on its way.
struct Stakes {
  Checkpoint code;
  Checkpoint listCode;  // a sync in the game folder
  std::vector<std::string> givenUp;
  std::map<std::string, std::vector<std::string>> replaced;  // path -> lists installed on the way
};

Stakes stakesOf(const RunScenario& scenario) {
  if (scenario.name == "node inbound") {
    return {Checkpoint::PacketHistory, Checkpoint::ListInstall, {"inbound/QRO00005.002", "inbound/QRO00005.003"},
            {{"game/TOP-IBBS.DAT", {scoreList(11, "A")}}, {"QRB-DUPE.DAT", {}}}};
  }
  if (scenario.name == "co-ordinator inbound") {
    return {Checkpoint::PacketHistory, Checkpoint::PacketHistory, {"inbound/QRI00007.004", "inbound/QRI00012.009"},
            {{"QRB-DUPE.DAT", {}}}};
  }
  if (scenario.name == "co-ordinator outbound") {
    return {Checkpoint::MessageBody, Checkpoint::RankedListInstall, {"game/QUORBA.PLK"}, {{"game/TOP-IBBS.DAT", {}}}};
  }
  return {Checkpoint::MessageBody, Checkpoint::MessageBody, {"game/QUORBA.PLK"}, {}};
}

// The folder of a host path (a scratch name differs from run to run).
std::string folderOf(const std::string& host) {
  const size_t cut = host.find_last_of('/');
  return cut == std::string::npos ? "." : host.substr(0, cut);
}

// The calls that wait for the disk and so report its failures (sync_file_range only
// starts the writing out).
std::vector<long> waitingCalls(const RecordedSyncs& syncs) {
  std::vector<long> out;
  for (size_t k = 0; k < syncs.calls().size(); ++k) {
    if (syncs.calls()[k].name != "sync_file_range") out.push_back(static_cast<long>(k) + 1);
  }
  return out;
}

struct FileSystemKind {
  const char* name;
  unsigned long kind;  // statfs's f_type
};
constexpr FileSystemKind kKinds[] = {{"ext4", 0xEF53UL}, {"NFS", 0x6969UL}};

class FailingSyncs : public ::testing::TestWithParam<RunScenario> {};

TEST_P(FailingSyncs, ASyncThatFailsFailsItsStepAndGivesNothingUp) {
  const RunScenario& scenario = GetParam();
  const Stakes stakes = stakesOf(scenario);
  TempDir dir;
  const std::string root = dir.path();
  const CleanRun clean = cleanRun(scenario, root);
  ASSERT_EQ(clean.status, kExitOk);
  long tried = 0;
  for (const FileSystemKind& kind : kKinds) {
    prepareBoard(scenario, root);
    RecordedSyncs sound;
    sound.tellKindAs(kind.kind);
    ASSERT_EQ(TestPlatform(std::make_unique<PosixFileSystem>(hostFolderReads(), sound)).run({scenario.word}), kExitOk) << scenario.name << ", " << kind.name;
    const std::vector<long> calls = waitingCalls(sound);
    ASSERT_FALSE(calls.empty()) << scenario.name << ", " << kind.name;

    for (const long n : calls) {
      for (const int error : {EIO, ENOSPC}) {
        const RecordedSyncs::Call& call = sound.calls()[n - 1];
        const std::string where = scenario.name + " on " + kind.name + ", " + call.name + " " + call.host + " (call " +
                                  std::to_string(n) + ") fails with " + std::strerror(error);
        prepareBoard(scenario, root);
        const FileTree before = snapshot(root);
        RecordedSyncs failing;
        failing.tellKindAs(kind.kind);
        failing.failAt(n, error);
        TestPlatform broken(std::make_unique<PosixFileSystem>(hostFolderReads(), failing));
        EXPECT_EQ(broken.run({scenario.word}), kExitFailure) << where;
        ASSERT_GE(static_cast<long>(failing.calls().size()), n) << where;
        EXPECT_EQ(failing.calls()[n - 1].name, call.name) << where << ": the run went another way";
        EXPECT_EQ(folderOf(failing.calls()[n - 1].host), folderOf(call.host)) << where << ": the run went another way";
        // Row 1 the code of the step, the error stream the host's reason.
        const Checkpoint code = (call.host + "/").rfind(root + "/game/", 0) == 0 ? stakes.listCode : stakes.code;
        EXPECT_EQ(broken.screen.line(1), std::string(checkpointCode(code)) + std::string(kFailureText)) << where;
        EXPECT_NE(broken.screen.errors().find(": " + std::string(std::strerror(error)) + "\n"), std::string::npos)
            << where << ": " << broken.screen.errors();

        const FileTree left = snapshot(root);
        for (const std::string& path : stakes.givenUp) {
          ASSERT_TRUE(before.count(path)) << where << ": " << path;
          EXPECT_TRUE(left.count(path) && left.at(path) == before.at(path)) << where << ": " << path << " was given up";
        }
        for (auto [list, whole] : stakes.replaced) {
          for (const FileTree* tree : {&before, &clean.after}) {
            whole.push_back(tree->count(list) ? tree->at(list) : "(none)");
          }
          const std::string now = left.count(list) ? left.at(list) : "(none)";
          EXPECT_NE(std::find(whole.begin(), whole.end(), now), whole.end())
              << where << ": " << list << " is neither the old list nor a new one";
        }

        TestPlatform again;
        EXPECT_EQ(again.run({scenario.word}), kExitOk) << where << ": the next run failed: " << again.screen.line(2);
        const std::vector<std::string> rules = brokenRules(scenario, clean, snapshot(root), root);
        EXPECT_TRUE(rules.empty()) << where << ", then a sound run: " << (rules.empty() ? "" : rules.front());
        ++tried;
      }
    }
  }
  std::printf("[ faults   ] %s: %ld failed syncs tried\n", scenario.name.c_str(), tried);
}

// The node list compile of -SETUP: a failed sync of the new list or of its folder fails
// the compile under its code, and the node list is the old one or the new one whole.
TEST(FailingSyncsTest, ANodeListCompileWhoseSyncFailsKeepsTheOldListOrTheNewOne) {
  TempDir dir;
  const std::string root = dir.path();
  makeBoardFolders(root);
  BoardSettings settings;
  settings.coordinator = true;
  saveConfig(boardConfig(root, settings));
  const std::string oldList = "an old node list of the co-ordinator";
  auto prepare = [&] {
    writeFile(root + "/ibbs/QRB-NODE.DAT", oldList);
    writeFile(root + "/ibbs/QRB-NODE.LST", "1:100/1\r\nFirst BBS\r\n1:100/2\r\nSecond BBS\r\n");
  };
  prepare();
  RecordedSyncs sound;
  TestPlatform compiled(std::make_unique<PosixFileSystem>(hostFolderReads(), sound));
  compiled.setKeys("N");
  ASSERT_EQ(compiled.run({"-SETUP"}), kExitOk);
  const std::string newList = readFile(root + "/ibbs/QRB-NODE.DAT");
  const std::vector<long> calls = waitingCalls(sound);
  ASSERT_EQ(calls.size(), 2u) << "the new list's data and its folder";
  for (const long n : calls) {
    for (const int error : {EIO, ENOSPC}) {
      const std::string where = sound.calls()[n - 1].name + " fails with " + std::strerror(error);
      prepare();
      RecordedSyncs failing;
      failing.failAt(n, error);
      TestPlatform broken(std::make_unique<PosixFileSystem>(hostFolderReads(), failing));
      broken.setKeys("N");
      EXPECT_EQ(broken.run({"-SETUP"}), kExitFailure) << where;
      EXPECT_EQ(broken.screen.line(1), std::string(checkpointCode(Checkpoint::NodeListCompile)) + std::string(kFailureText))
          << where;
      EXPECT_NE(broken.screen.errors().find(": " + std::string(std::strerror(error)) + "\n"), std::string::npos)
          << where << ": " << broken.screen.errors();
      const std::string now = readFile(root + "/ibbs/QRB-NODE.DAT");
      EXPECT_TRUE(now == oldList || now == newList) << where << ": the node list is neither the old nor the new one";
    }
  }
}

std::string scenarioName(const ::testing::TestParamInfo<RunScenario>& info) {
  std::string name;
  for (char c : info.param.name) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, FailingSyncs,
                         ::testing::Values(nodeOutboundScenario(), nodeInboundScenario(), coordinatorInboundScenario(),
                                           coordinatorOutboundScenario()),
                         scenarioName);

}  // namespace
}  // namespace qrb::test
