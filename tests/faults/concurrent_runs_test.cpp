// Runs of one board started at the same moment with the built program: the log is held
// for the whole run, so the second run stops at once and nothing is damaged.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_path.h"
#include "run/league/league_test_data.h"
#include "run/state/failure_handler.h"
#include "support/bounded_run.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::string kLockedOut = "ERROR:002" + std::string(kFailureText);

// The finished run pauses its full second (no key on its input), holding the log all
// the while, so every other run finds it taken. The configuration, which each run holds
// for a moment before, must not turn them away instead.
TEST(ConcurrentRunsTest, OfRunsOfOneBoardStartedTogetherTheFirstCompletesTheOthersStopWithError002) {
  for (size_t together : {2, 2, 4, 4}) {
    const std::string round = std::to_string(together) + " runs";
    TempDir dir;
    makeBoardFolders(dir.path());
    saveConfig(boardConfig(dir.path()));
    writeFile("game/QUORBA.PLK", "QUORBA.PLK");
    writeFile("game/QUORBA.IBT", boardList("Game", "L", 4));
    writeFile("netmail/3.msg", std::string(273, 'm'));

    std::vector<BoundedResult> r =
        runTogether(std::vector<BoundedRun>(together, BoundedRun{dir.path(), {"-IBBSOUT"}, ""}));
    size_t completed = 0;
    for (const BoundedResult& run : r) {
      ASSERT_FALSE(run.timedOut) << round;
      ASSERT_EQ(run.signal, 0) << round;
      if (run.status == 0) {
        ++completed;
        continue;
      }
      EXPECT_EQ(run.status, 1) << round;
      EXPECT_NE(run.output.find(kLockedOut), std::string::npos) << round << ": " << run.output;
      // The log's name as the run resolved it: a run that looked before the first one
      // made the log spells it as it would make it, in any case on a host where names
      // match in any case.
      EXPECT_NE(lowerAscii(run.output).find("qrb-ibbs.log: in use by another program"), std::string::npos)
          << round << ": " << run.output;
    }
    EXPECT_EQ(completed, 1u) << round;

    // One packet, one complete message, the flag and the work list gone; the log holds
    // the one run's lines and no failure.
    EXPECT_EQ(listNames("data"), std::vector<std::string>{"QRI00005.001"}) << round;
    EXPECT_EQ(readFile("data/QRI00005.001"), boardList("Test Board", "L", 4)) << round;
    EXPECT_EQ(listNames("netmail"), (std::vector<std::string>{"3.msg", "5.msg"})) << round;
    EXPECT_EQ(readFile("netmail/5.msg").size(), 273u) << round;
    EXPECT_EQ(readFile("netmail/3.msg"), std::string(273, 'm')) << round;
    EXPECT_FALSE(fileExists("game/QUORBA.PLK")) << round;
    EXPECT_FALSE(fileExists("QRB-IBBS.TMP")) << round;
    const std::string log = readFile("log/QRB-IBBS.LOG");
    EXPECT_EQ(countOf(log, " << QRB_IBBS v" QRB_VERSION " Log Created on "), 1u) << round;
    EXPECT_EQ(countOf(log, "Starting QRB-IBBS in OUTBOUND Mode"), 1u) << round << log;
    EXPECT_EQ(countOf(log, "Packet to Node 1:234/1, attached to 5.MSG"), 1u) << round << log;
    EXPECT_EQ(countOf(log, "ERROR:"), 0u) << round << log;
  }
}

struct HubBoard {
  explicit HubBoard(const std::string& root) : root(root) {
    makeBoardFolders(root);
    const BoardSettings s = hubBoard();
    saveConfig(boardConfig(root, s), root + "/QRB-IBBS.CFG");
    writeFile(root + "/QRB-NODE.DAT",
              nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 7, "Node Seven"}, {1, 100, 12, "Node Twelve"}}));
    writeFile(root + "/QRB-IBBS.IDX", blankPadded("NODE SEVEN", 25));
    writeFile(root + "/QRB-IBBS.DAT", boardList("Node Seven", "Old", 10, 50));
    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "H", 3, 300));
    writeFile(root + "/inbound/QRI00007.002", boardList("Node Seven", "S", 4, 700));
    writeFile(root + "/inbound/QRI00012.001", boardList("Node Twelve", "T", 6, 200));
  }
  std::string file(const std::string& name) const {
    return fileExists(root + "/" + name) ? readFile(root + "/" + name) : "(none)";
  }
  std::string root;
};

// The league files are consistent when they are exactly what the two runs leave when
// made one after the other, in the order in which they got the log: one key for each
// block, every node packet either filed or still waiting in the inbound folder, and the
// list sent to each node the list the co-ordinator installed.
TEST(ConcurrentRunsTest, CoordinatorInboundAndOutboundTogetherLeaveTheLeagueConsistent) {
  TempDir dir;
  HubBoard together(dir.path() + "/together");
  std::vector<BoundedResult> r = runTogether({{together.root, {"-IBBSIN"}, ""}, {together.root, {"-IBBSOUT"}, ""}});
  ASSERT_FALSE(r[0].timedOut || r[1].timedOut);
  ASSERT_EQ(r[0].signal + r[1].signal, 0);
  ASSERT_EQ(r[0].status + r[1].status, 1) << r[0].output << r[1].output;
  const bool inboundFirst = r[0].status == 0;
  const BoundedResult& second = inboundFirst ? r[1] : r[0];
  EXPECT_NE(second.output.find(kLockedOut), std::string::npos) << second.output;
  const std::vector<std::string> order =
      inboundFirst ? std::vector<std::string>{"-IBBSIN", "-IBBSOUT"} : std::vector<std::string>{"-IBBSOUT", "-IBBSIN"};
  // The run that was locked out is made again; nothing of it had happened.
  ASSERT_EQ(runBinary(together.root, {order[1]}, "\n").status, 0);

  HubBoard oneAfterTheOther(dir.path() + "/sequential");
  for (const std::string& word : order) ASSERT_EQ(runBinary(oneAfterTheOther.root, {word}, "\n").status, 0);

  for (const char* name : {"QRB-IBBS.IDX", "QRB-IBBS.DAT", "QRB-IBBS.GHS", "game/TOP-IBBS.DAT", "game/QUORBA.PLK",
                           "PACKET.CTL", "QRB-IBBS.TMP"}) {
    EXPECT_EQ(together.file(name), oneAfterTheOther.file(name)) << name << (inboundFirst ? " (in first)" : "");
  }
  EXPECT_EQ(listNames(together.root + "/inbound"), listNames(oneAfterTheOther.root + "/inbound"));
  EXPECT_EQ(listNames(together.root + "/data"), listNames(oneAfterTheOther.root + "/data"));
  const std::string installed = together.file("game/TOP-IBBS.DAT");
  for (const std::string& packet : listNames(together.root + "/data"))
    EXPECT_EQ(together.file("data/" + packet), installed) << packet;
  const std::string index = together.file("QRB-IBBS.IDX");
  // One key per block; every key's block begun, none longer than ten records.
  EXPECT_EQ(index.size() % 25, 0u);
  const size_t blocks = index.size() / 25, data = together.file("QRB-IBBS.DAT").size();
  EXPECT_GT(data, (blocks - 1) * 10 * 74);
  EXPECT_LE(data, blocks * 10 * 74);
  EXPECT_EQ(data % 74, 0u);
}

}  // namespace
}  // namespace qrb::test
