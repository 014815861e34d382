#include "run/outbound/coordinator_outbound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "records/high_score_record.h"
#include "records/league_records.h"
#include "run/league/league_test_data.h"
#include "platform/dos_path.h"
#include "app/program.h"
#include "support/message_bytes.h"
#include "support/observed_run.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

// The status screen's step column as the sysop reads it: the row of the local scores,
// of the league database and of the global ranking, each word in its colour (light green
// while a step starts, white while it works, yellow once it is done).
constexpr int kLocal = 13, kGlobal = 15, kDatabase = 17;
const std::string kStarts = "10 ", kWorks = "15 ", kDone = "14 ";

// The steps shown on one row, in their order, as "colour text".
std::vector<std::string> rowSteps(const std::vector<std::string>& steps, int row) {
  std::vector<std::string> shown;
  const std::string lead = std::to_string(row) + " ";
  for (const std::string& step : steps)
    if (step.rfind(lead, 0) == 0) shown.push_back(step.substr(lead.size()));
  return shown;
}

// A whole run: the local scores are scanned, sorted and filed into the database (whose
// row is done before the local one), and only then is the league ranked.
void expectOutboundSteps(const std::vector<std::string>& steps) {
  const std::vector<std::string> scannedSortedDone = {kStarts + "Scanning", kWorks + "Sorting", kDone + "Completed"};
  EXPECT_EQ(rowSteps(steps, kLocal), scannedSortedDone);
  EXPECT_EQ(rowSteps(steps, kDatabase), (std::vector<std::string>{kWorks + "Updating", kDone + "Completed"}));
  EXPECT_EQ(rowSteps(steps, kGlobal), scannedSortedDone);
  const std::vector<std::string> localDone = {std::to_string(kDatabase) + " " + kDone + "Completed",
                                              std::to_string(kLocal) + " " + kDone + "Completed",
                                              std::to_string(kGlobal) + " " + kStarts + "Scanning"};
  auto at = std::search(steps.begin(), steps.end(), localDone.begin(), localDone.end());
  EXPECT_NE(at, steps.end()) << "the database and local rows are not done before the ranking starts";
  EXPECT_EQ(steps.size(), 8u);
}
const std::string kStartLine = "Starting QRB-IBBS in CO-ORDINATOR OUTBOUND Mode";

// The co-ordinator 1:100/1 "Hub Board" in the current temporary folder: one node block
// already filed, two local scores and the news flag set.
class CoordinatorOutboundTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string root = dir.path();
  std::vector<std::string> steps;

  void SetUp() override {
    makeBoardFolders(root);
    const BoardSettings hub = hubBoard();
    saveConfig(boardConfig(root, hub));
    writeFile("QRB-IBBS.IDX", blankPadded("NODE SEVEN", 25));
    writeFile("QRB-IBBS.DAT", scoreBytes("L7A", "Node Seven", "Seven A", 500) +
                                  scoreBytes("L7B", "Node Seven", "Seven B", 300) + std::string(8 * 74, '\0'));
    writeFile("QRB-IBBS.GHS", highScoreBytes("Old Board", "Old Player", 450));
    writeFile(game("QUORBA.IBT"), scoreBytes("LH1", "Game", "Hub One", 400) + scoreBytes("LH2", "Game", "Hub Two", 500));
    writeFile(game("QUORBA.PLK"), "QUORBA.PLK");
  }

  std::string game(const std::string& name) { return root + "/game/" + name; }
  void nodes(const std::vector<NodeRecord>& list) { writeFile("QRB-NODE.DAT", nodeList(list)); }
  int run() {
    TestPlatform p;
    RecordingConsole console(p.screen);
    Platform platform{console, p.keys, p.clock, p.files, p.commands};
    int status = runProgram(platform, {"-IBBSOUT"});
    steps = stepLines(console.writes);
    return status;
  }
  std::vector<std::string> logMessages() { return logMessagesOf(readFile(root + "/log/QRB-IBBS.LOG")); }
  // The ranked list the league above gives: ties in block order, the own block second.
  std::string expectedRankedList() {
    std::string list = scoreBytes("L7A", "Node Seven", "Seven A", 500) + scoreBytes("LH2", "Hub Board", "Hub Two", 500) +
                       scoreBytes("LH1", "Hub Board", "Hub One", 400) + scoreBytes("L7B", "Node Seven", "Seven B", 300);
    for (int k = 5; k <= 10; ++k) list += scoreBytes("", "", "", 0);
    return list + scoreBytes("L7A", "Node Seven", "Seven A", 500);
  }
  // The host path of a stored message, whatever the case of its name.
  std::string message(const std::string& name) {
    for (const std::string& n : listNames(root + "/netmail"))
      if (upperAscii(n) == name) return root + "/netmail/" + n;
    return root + "/netmail/" + name;
  }
  std::vector<std::string> upperNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& n : listNames(folder)) names.push_back(upperAscii(n));
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CoordinatorOutboundTest, SendsOnePacketPerNodeInListOrderWithSerialsAcrossTheWrap) {
  nodes({{1, 100, 1, "Hub Board"},
         {1, 100, 7, "Node Seven"},
         {2, 200, 7, "Node Seven Far"},
         {2, 200, 1, "Same Number As Hub"},
         {1, 100, 12, "Node Twelve"}});
  writeFile("PACKET.CTL", std::string("\xE6\x03", 2));  // 998
  writeFile(root + "/netmail/41.MSG", "");
  ASSERT_EQ(run(), kExitOk);

  expectOutboundSteps(steps);
  EXPECT_EQ(logMessages(), (std::vector<std::string>{kStartLine, "Packet to Node 1:100/7, attached to 43.MSG",
                                                     "Packet to Node 2:200/7, attached to 44.MSG",
                                                     "Packet to Node 1:100/12, attached to 45.MSG"}));
  EXPECT_EQ(listNames(root + "/data"), (std::vector<std::string>{"QRO00007.001", "QRO00007.999", "QRO00012.002"}));
  for (const std::string& name : listNames(root + "/data"))
    EXPECT_EQ(readFile(root + "/data/" + name), expectedRankedList()) << name;
  EXPECT_EQ(upperNames(root + "/netmail"), (std::vector<std::string>{"41.MSG", "43.MSG", "44.MSG", "45.MSG"}));
  EXPECT_EQ(readFile("PACKET.CTL"), std::string("\x02\x00", 2));
  // Each message announces its packet to the node record's own zone, net and node.
  struct Sent {
    const char* message;
    const char* packet;
    int16_t zone, net, node;
  } sent[] = {{"43.MSG", "QRO00007.999", 1, 100, 7}, {"44.MSG", "QRO00007.001", 2, 200, 7},
              {"45.MSG", "QRO00012.002", 1, 100, 12}};
  for (const Sent& m : sent) {
    std::string text = std::to_string(m.zone) + ":" + std::to_string(m.net) + "/" + std::to_string(m.node);
    ExpectedMessage expected{root + "/data/" + m.packet, m.zone, m.net, m.node, 1, 100, 1, 0x0191, text, "1:100/1"};
    EXPECT_EQ(readFile(message(m.message)), messageBytes(expected)) << m.message;
  }

  EXPECT_EQ(readFile(game("TOP-IBBS.DAT")), expectedRankedList());
  EXPECT_EQ(readFile("QRB-IBBS.IDX"), blankPadded("NODE SEVEN", 25) + blankPadded("HUB BOARD", 25));
  EXPECT_EQ(recordOf(readFile("QRB-IBBS.DAT"), 11), scoreBytes("LH1", "Hub Board", "Hub One", 400));
  EXPECT_EQ(readFile("QRB-IBBS.GHS"), highScoreBytes("Node Seven", "Seven A", 500));
  EXPECT_FALSE(fileExists(game("QUORBA.PLK")));
  EXPECT_FALSE(fileExists("QRB-IBBS.TMP"));
  EXPECT_TRUE(fileExists(game("QUORBA.IBT")));

  // The flag is gone, so a second run right after does nothing beyond the flag test.
  steps.clear();
  ASSERT_EQ(run(), kExitOk);
  EXPECT_EQ(steps, std::vector<std::string>{});
  EXPECT_EQ(logMessages().size(), 5u);
  EXPECT_EQ(listNames(root + "/data").size(), 3u);
  EXPECT_FALSE(fileExists(game("QUORBA.PLK")));
}

TEST_F(CoordinatorOutboundTest, EmptyNodeListStillFilesRanksAndInstalls) {
  writeFile("QRB-NODE.DAT", std::string(40, 'x'));  // no whole record
  ASSERT_EQ(run(), kExitOk);
  expectOutboundSteps(steps);
  EXPECT_EQ(logMessages(), std::vector<std::string>{kStartLine});
  EXPECT_EQ(listNames(root + "/data"), std::vector<std::string>{});
  EXPECT_EQ(listNames(root + "/netmail"), std::vector<std::string>{});
  EXPECT_EQ(readFile(game("TOP-IBBS.DAT")), expectedRankedList());
  EXPECT_EQ(readFile("QRB-IBBS.GHS"), highScoreBytes("Node Seven", "Seven A", 500));
  EXPECT_FALSE(fileExists(game("QUORBA.PLK")));
}

TEST_F(CoordinatorOutboundTest, NothingHappensWithoutNewsOrWithoutLocalScores) {
  struct Case {
    const char* what;
    std::string flag;   // "-" = no file
    std::string local;  // "-" = no file
    bool flagAfter;
  } cases[] = {
      {"no news flag", "-", "keep", false},
      {"news flag of one byte", "Q", "keep", false},
      {"no local list", "QUORBA.PLK", "-", true},
      {"local list of one byte", "QUORBA.PLK", "L", true},
  };
  for (const Case& c : cases) {
    const std::string local = readFile(game("QUORBA.IBT"));
    std::remove(game("QUORBA.PLK").c_str());
    if (c.flag != "-") writeFile(game("QUORBA.PLK"), c.flag);
    if (c.local != "keep") std::remove(game("QUORBA.IBT").c_str());
    if (c.local != "keep" && c.local != "-") writeFile(game("QUORBA.IBT"), c.local);
    const std::string league = readFile("QRB-IBBS.DAT");
    steps.clear();
    ASSERT_EQ(run(), kExitOk) << c.what;
    EXPECT_EQ(steps, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(logMessages().back(), kStartLine) << c.what;
    EXPECT_EQ(fileExists(game("QUORBA.PLK")), c.flagAfter) << c.what;
    if (c.local != "keep") {
      EXPECT_FALSE(fileExists(game("QUORBA.IBT"))) << c.what;
      writeFile(game("QUORBA.IBT"), local);
    }
    EXPECT_EQ(readFile("QRB-IBBS.DAT"), league) << c.what;
    EXPECT_FALSE(fileExists("QRB-IBBS.TMP")) << c.what;
    EXPECT_FALSE(fileExists("QRB-NODE.DAT")) << c.what;
    EXPECT_FALSE(fileExists(game("TOP-IBBS.DAT"))) << c.what;
  }
  EXPECT_EQ(logMessages(), std::vector<std::string>(4, kStartLine));
}

TEST_F(CoordinatorOutboundTest, EveryFailureReportsItsCheckpointInOrderAndKeepsTheFlag) {
  nodes({{1, 100, 7, "Node Seven"}});
  const std::set<std::string> own = {"ERROR:015", "ERROR:016", "ERROR:017", "ERROR:018", "ERROR:019", "ERROR:020",
                                     "ERROR:021", "ERROR:026", "ERROR:022", "ERROR:023", "ERROR:024", "ERROR:025"};
  std::vector<std::string> codes;
  for (long failAt = 1; failAt < 10000; ++failAt) {
    TempDir attempt;
    root = attempt.path();
    SetUp();
    nodes({{1, 100, 7, "Node Seven"}});
    TestPlatform p;
    p.files.failAt(failAt);
    int status = p.run({"-IBBSOUT"});
    if (status == kExitOk) break;
    ASSERT_EQ(status, kExitFailure);
    std::string code = p.screen.line(1).substr(0, 9);
    if (own.count(code) && (codes.empty() || codes.back() != code)) codes.push_back(code);
    EXPECT_TRUE(fileExists(game("QUORBA.PLK")) || code == "ERROR:025") << failAt;
  }
  // ERROR:023 stands before each message, but the writer makes its own code current
  // before its first file step, so no file failure reports it.
  EXPECT_EQ(codes, (std::vector<std::string>{"ERROR:015", "ERROR:016", "ERROR:017", "ERROR:018", "ERROR:019",
                                             "ERROR:020", "ERROR:021", "ERROR:026", "ERROR:022", "ERROR:024",
                                             "ERROR:025"}));
}

}  // namespace
}  // namespace qrb::test
