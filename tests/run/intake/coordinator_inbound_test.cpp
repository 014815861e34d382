#include "run/intake/coordinator_inbound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "run/intake/inbound_packet.h"
#include "records/packet_name.h"
#include "records/league_records.h"
#include "run/league/league_test_data.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "run/state/activity_log.h"
#include "support/board_state.h"
#include "support/observed_run.h"
#include "support/memory_platform.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

const std::vector<std::string> kFiledSteps = {"15 15 Scanning", "15 15 Sorting", "17 15 Processing",
                                              "17 14 Completed", "15 14 Completed"};
const std::vector<std::string> kPassedSteps = {"15 15 Scanning", "17 14 Completed", "15 14 Completed"};
const std::string kStartLine = "Starting QRB-IBBS in CO-ORDINATOR INBOUND Mode";

// The co-ordinator 1:100/1 "Hub Board" on a board in memory, with a node list.
class CoordinatorInboundTest : public ::testing::Test {
 protected:
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RecordingConsole console{p.screen};
  Platform platform{console, p.keys, p.clock, p.files, p.commands};
  RunState state{platform};
  std::string root = dir.path();

  void SetUp() override {
    p.makeBoardFolders();
    const BoardSettings hub = hubBoard();
    useBoard(state, boardConfig(root, hub));
    openLog(state);
  }
  void TearDown() override { closeLog(state); }

  void nodes(const std::vector<NodeRecord>& list) { dir.writeFile("QRB-NODE.DAT", nodeList(list)); }
  std::string inbound(const std::string& name) { return root + "/inbound/" + name; }
  void packet(const std::string& name, const std::string& bytes) { dir.writeFile(inbound(name), bytes); }
  // Runs the procedure for every "QRI" of a listing line, and deletes the packets taken,
  // as the scan does.
  void scanLine(const std::string& line) {
    for (size_t at = line.find("QRI"); at != std::string::npos; at = line.find("QRI", at + 1))
      coordinatorInboundPacket(state, line, at + 1);
    deleteTakenPackets(state, Checkpoint::PacketBlock);
  }
  // The log lines after the creation banner, without their date, time and program tag.
  std::vector<std::string> logMessages() { return logMessagesOf(dir.readFile(root + "/log/QRB-IBBS.LOG")); }
  bool newsFlagSet() { return dir.fileExists(root + "/game/QUORBA.PLK"); }
};

TEST_F(CoordinatorInboundTest, ListedNodePacketIsFiledUnderItsBbsNameAndDeleted) {
  nodes({{1, 100, 7, "Node Seven"}, {1, 100, 12, "Node Twelve"}});
  packet("QRI00012.003", boardList("Node Twelve", "t", 10));
  scanLine("QRI00012.003    FOO.TXT");
  EXPECT_EQ(stepLines(console.writes), kFiledSteps);
  EXPECT_FALSE(dir.fileExists(inbound("QRI00012.003")));
  EXPECT_EQ(dir.readFile(root + "/game/QUORBA.PLK"), "QUORBA.PLK");
  EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), blankPadded("NODE TWELVE", 25));
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), boardList("Node Twelve", "t", 10));
  EXPECT_EQ(logMessages(), (std::vector<std::string>{
                               kStartLine, "Filed Inbound File: QRI00012.003 - BBS NODE TWELVE, node 1:100/12, 10 records"}));
  EXPECT_EQ(state.checkpoint, "ERROR:012");
}

// The filed line counts the records the packet held, at most the ten that are filed.
TEST_F(CoordinatorInboundTest, TheFiledLineNamesTheBoardTheNodeAndTheRecordsFiled) {
  nodes({{2, 300, 7, "Night Owl"}});
  struct Case {
    int records;
    const char* counted;
  } cases[] = {{1, "1 record"}, {4, "4 records"}, {12, "10 records"}};
  for (const Case& c : cases) {
    packet("QRI00007.001", boardList("night owl", "n", c.records));
    scanLine("QRI00007.001");
    EXPECT_EQ(logMessages().back(), "Filed Inbound File: QRI00007.001 - BBS NIGHT OWL, node 2:300/7, " +
                                        std::string(c.counted))
        << c.records;
  }
}

TEST_F(CoordinatorInboundTest, PacketsThatMatchNoOtherNodeStayUntouched) {
  struct Case {
    const char* what;
    std::vector<NodeRecord> nodes;
    std::string name;
    std::string line;
    std::string left;  // the line that says why the packet is left, "" when it is no packet name
  } cases[] = {
      {"unlisted node", {{1, 100, 7, "Node Seven"}}, "QRI00012.001", "QRI00012.001",
       "Left Inbound File: QRI00012.001 - node 12 is not in the node list QRB-NODE.DAT"},
      {"own number, also in another net", {{1, 100, 1, "Hub Board"}, {2, 200, 1, "Far Board"}}, "QRI00001.001",
       "QRI00001.001", "Left Inbound File: QRI00001.001 - node 1 is this co-ordinator's own number"},
      {"name holding QRI inside", {{1, 100, 1, "Hub Board"}, {1, 100, 1000, "Node K"}}, "XQRI0001.ZIP",
       "XQRI0001.ZIP", ""},
      {"candidate shorter than eight characters", {{1, 100, 12, "Node Twelve"}}, "QRI0001", "QRI0001", ""},
  };
  std::vector<std::string> logged;
  for (const Case& c : cases) {
    logged.push_back(kStartLine);
    if (!c.left.empty()) logged.push_back(c.left);
    console.writes.clear();
    nodes(c.nodes);
    packet(c.name, boardList("Node Twelve", "t", 10));
    scanLine(c.line);
    EXPECT_EQ(stepLines(console.writes), kPassedSteps) << c.what;
    EXPECT_EQ(dir.readFile(inbound(c.name)), boardList("Node Twelve", "t", 10)) << c.what;
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.IDX")) << c.what;
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.DAT")) << c.what;
    EXPECT_FALSE(newsFlagSet()) << c.what;
  }
  EXPECT_EQ(logMessages(), logged);
  EXPECT_EQ(state.checkpoint, "ERROR:007");
}

TEST_F(CoordinatorInboundTest, DuplicateNodeNumbersFileOnceAndLeaveNoEmptyFile) {
  nodes({{1, 100, 12, "Node Twelve"}, {2, 200, 12, "Node Twelve"}});
  packet("QRI00012.003", boardList("Node Twelve", "t", 10));
  scanLine("QRI00012.003");
  EXPECT_EQ(stepLines(console.writes), kFiledSteps);
  EXPECT_EQ(dir.listNames(root + "/inbound"), std::vector<std::string>{});
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), boardList("Node Twelve", "t", 10));
  // The packet is deleted at the end, once the history naming it is written.
  EXPECT_EQ(state.checkpoint, "ERROR:012");
}

// A file that an earlier run left is passed over without a line while its board is
// missing from the node list, and filed once the board is listed.
TEST_F(CoordinatorInboundTest, AFileLeftBeforeIsPassedOverSilentlyUntilItsBoardIsListed) {
  nodes({{1, 100, 7, "Node Seven"}});
  packet("QRI00009.001", boardList("Node Nine", "n", 10));
  state.leftBefore = {"QRI00009.001"};
  scanLine("QRI00009.001");
  EXPECT_EQ(stepLines(console.writes), std::vector<std::string>{});
  EXPECT_EQ(logMessages(), std::vector<std::string>{});
  EXPECT_EQ(state.leftNow, std::set<std::string>{"QRI00009.001"});

  state.listedNodes.reset();  // a later run, after the sysop listed node 9
  state.leftNow.clear();
  nodes({{1, 100, 7, "Node Seven"}, {1, 100, 9, "Node Nine"}});
  scanLine("QRI00009.001");
  EXPECT_EQ(stepLines(console.writes), kFiledSteps);
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), boardList("Node Nine", "n", 10));
  EXPECT_FALSE(dir.fileExists(inbound("QRI00009.001")));
  EXPECT_TRUE(state.leftNow.empty());
}

// A run remembers what it worked out of the node list and the index only while their
// bytes stay the same: each packet is matched with them as they stand when it is taken.
TEST_F(CoordinatorInboundTest, EveryPacketIsMatchedWithTheNodeListAndIndexAsTheyStandThen) {
  nodes({{1, 100, 7, "Node Seven"}});
  packet("QRI00007.001", boardList("Node Seven", "a", 10));
  scanLine("QRI00007.001");
  EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), blankPadded("NODE SEVEN", 25));

  nodes({{1, 100, 7, "Lucky Seven"}});  // the sysop renamed the board and compiled the list
  packet("QRI00007.002", boardList("Lucky Seven", "b", 10));
  packet("QRI00007.003", boardList("Node Seven", "c", 10));
  scanLine("QRI00007.002    QRI00007.003");
  EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), blankPadded("NODE SEVEN", 25) + blankPadded("LUCKY SEVEN", 25));
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), boardList("Node Seven", "a", 10) + boardList("Lucky Seven", "b", 10));
  EXPECT_FALSE(dir.fileExists(inbound("QRI00007.003")));  // refused: it names the old board

  dir.writeFile("QRB-IBBS.IDX", blankPadded("LUCKY SEVEN", 25) + blankPadded("NODE SEVEN", 25));
  packet("QRI00007.004", boardList("Lucky Seven", "d", 10));
  scanLine("QRI00007.004");
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), boardList("Lucky Seven", "d", 10) + boardList("Lucky Seven", "b", 10));
}

// A node list and an index longer than a run keeps in memory are read a chunk at a time
// for every packet: a board far into either is found all the same.
TEST_F(CoordinatorInboundTest, ANodeListAndAnIndexTooLongToKeepAreSearchedWhole) {
  std::vector<NodeRecord> list;
  for (int k = 0; k < 110000; ++k) {
    list.push_back({1, static_cast<int16_t>(200 + k / 30000), static_cast<int16_t>(2 + k % 30000), "Filler"});
  }
  list.push_back({1, 100, 7, "Node Seven"});
  nodes(list);
  std::string index;
  for (int k = 0; k < 3000; ++k) index += blankPadded("FILLER " + std::to_string(k), 25);
  index += blankPadded("NODE SEVEN", 25);
  for (int k = 0; k < 170000; ++k) index += blankPadded("OTHER", 25);
  dir.writeFile("QRB-IBBS.IDX", index);
  packet("QRI00007.001", boardList("Node Seven", "a", 10));
  scanLine("QRI00007.001");
  EXPECT_FALSE(dir.fileExists(inbound("QRI00007.001")));
  EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), index);
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT").substr(3000 * 740), boardList("Node Seven", "a", 10));
}

TEST_F(CoordinatorInboundTest, OddExtensionsAndTwoPacketsOfOneNodeAreFiledInListingOrder) {
  nodes({{1, 100, 12, "Node Twelve"}});
  packet("QRI00012.ABC", boardList("Node Twelve", "a", 10));
  packet("QRI00012.004", boardList("Node Twelve", "b", 3));
  scanLine("QRI00012.ABC    QRI00012.004");
  EXPECT_EQ(dir.listNames(root + "/inbound"), std::vector<std::string>{});
  EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), blankPadded("NODE TWELVE", 25));
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), boardList("Node Twelve", "b", 3) + std::string(7 * 74, '\0'));
  EXPECT_EQ(logMessages(), (std::vector<std::string>{
                               kStartLine, "Filed Inbound File: QRI00012.ABC - BBS NODE TWELVE, node 1:100/12, 10 records",
                               kStartLine, "Filed Inbound File: QRI00012.004 - BBS NODE TWELVE, node 1:100/12, 3 records"}));
}

TEST_F(CoordinatorInboundTest, EmptyPacketIsDeletedWithoutFiling) {
  nodes({{1, 100, 12, "Node Twelve"}});
  packet("QRI00012.001", "X");
  scanLine("QRI00012.001");
  EXPECT_EQ(stepLines(console.writes), kPassedSteps);
  EXPECT_FALSE(dir.fileExists(inbound("QRI00012.001")));
  EXPECT_FALSE(dir.fileExists("QRB-IBBS.IDX"));
  EXPECT_FALSE(newsFlagSet());
}

TEST_F(CoordinatorInboundTest, PacketNamingAnotherBoardIsRefusedAndMovedIntoBad) {
  nodes({{1, 100, 12, "Node Twelve"}, {1, 100, 13, "Node Thirteen"}});
  dir.writeFile("QRB-IBBS.IDX", blankPadded("HUB BOARD", 25) + blankPadded("NODE THIRTEEN", 25));
  const std::string league = boardList("Hub Board", "h", 10) + boardList("Node Thirteen", "n", 10);
  dir.writeFile("QRB-IBBS.DAT", league);
  packet("QRI00012.001", boardList("node thirteen", "x", 10, 90000));
  packet("QRI00012.002", boardList("Hub Board", "x", 10, 90000));
  scanLine("QRI00012.001    QRI00012.002");
  EXPECT_EQ(stepLines(console.writes), (std::vector<std::string>{"15 15 Scanning", "15 15 Sorting", "17 14 Completed",
                                                     "15 14 Completed", "15 15 Scanning", "15 15 Sorting",
                                                     "17 14 Completed", "15 14 Completed"}));
  EXPECT_EQ(dir.listNames(root + "/inbound"), std::vector<std::string>{"BAD"});
  EXPECT_EQ(dir.readFile(inbound("BAD/QRI00012.001")), boardList("node thirteen", "x", 10, 90000));
  EXPECT_EQ(dir.readFile(inbound("BAD/QRI00012.002")), boardList("Hub Board", "x", 10, 90000));
  EXPECT_EQ(dir.readFile("QRB-IBBS.DAT"), league);
  EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), blankPadded("HUB BOARD", 25) + blankPadded("NODE THIRTEEN", 25));
  EXPECT_FALSE(newsFlagSet());
  EXPECT_EQ(logMessages(),
            (std::vector<std::string>{
                kStartLine,
                "Refused Inbound File: QRI00012.001 - record 1 names BBS NODE THIRTEEN, not NODE TWELVE of node 1:100/12",
                kStartLine,
                "Refused Inbound File: QRI00012.002 - record 1 names BBS HUB BOARD, not NODE TWELVE of node 1:100/12"}));
}

// A last record cut short still carries a BBS name, and it is checked like the others.
TEST_F(CoordinatorInboundTest, ALastPartialRecordNamingAnotherBoardIsRefused) {
  nodes({{1, 100, 12, "Node Twelve"}});
  const std::string forged = boardList("Node Twelve", "x", 2) + scoreBytes("L3", "Node Thirteen", "y", 1).substr(0, 40);
  packet("QRI00012.001", forged);
  scanLine("QRI00012.001");
  EXPECT_EQ(dir.readFile(inbound("BAD/QRI00012.001")), forged);
  EXPECT_FALSE(dir.fileExists("QRB-IBBS.DAT"));
  EXPECT_FALSE(newsFlagSet());
  EXPECT_EQ(logMessages(),
            (std::vector<std::string>{
                kStartLine,
                "Refused Inbound File: QRI00012.001 - record 3 names BBS NODE THIRTEEN, not NODE TWELVE of node 1:100/12"}));
}

TEST_F(CoordinatorInboundTest, NodeListNamesCompareUpperCasedTrimmedAndCut) {
  struct Case {
    std::string listed;  // the node-list name
    std::string stamped;  // the name the node stamps into its packet
  } cases[] = {
      {"node twelve", "Node Twelve"},
      {"A Very Long Bulletin Board Name", "A Very Long Bulletin Board Name"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX YZ", "ABCDEFGHIJKLMNOPQRSTUVWX YZ"},
  };
  for (const Case& c : cases) {
    dir.remove("QRB-IBBS.IDX");
    nodes({{1, 100, 12, c.listed}});
    packet("QRI00012.001", boardList(c.stamped, "t", 10));
    scanLine("QRI00012.001");
    EXPECT_FALSE(dir.fileExists(inbound("QRI00012.001"))) << c.listed;
    EXPECT_EQ(dir.readFile("QRB-IBBS.IDX"), blankPadded(upperAscii(c.stamped), 25)) << c.listed;
  }
}

TEST_F(CoordinatorInboundTest, CheckpointsFollowTheirOrder) {
  nodes({{1, 100, 12, "Node Twelve"}});
  std::vector<std::string> codes;
  for (long failAt = 1;; ++failAt) {
    packet("QRI00012.001", boardList("Node Twelve", "t", 10));
    dir.remove("QRB-DUPE.DAT");  // the same operations every time
    state.packetHistory.reset();
    state.signing.reset();  // the policy and trusted keys are read at a run's first packet
    state.takenPackets.clear();
    long before = p.files.operations();
    p.files.failAt(before + failAt);
    try {
      coordinatorInboundPacket(state, "QRI00012.001", 1);
      deleteTakenPackets(state, Checkpoint::PacketBlock);
      p.files.failAt(0);
      break;
    } catch (const Failure&) {
      if (codes.empty() || codes.back() != state.checkpoint) codes.emplace_back(state.checkpoint);
    }
  }
  // The log line comes first, under the code the scan left current.
  // The packet is read once: the history comes between its check and the news flag; at
  // the end the history is written and the packet deleted.
  EXPECT_EQ(codes, (std::vector<std::string>{"ERROR:002", "ERROR:007", "ERROR:008", "ERROR:010", "ERROR:039",
                                             "ERROR:010", "ERROR:009", "ERROR:012", "ERROR:039", "ERROR:012"}));
}

}  // namespace
}  // namespace qrb::test

namespace qrb::test {
namespace {

// The stem of a name gives back the one node number whose packets carry it, for every
// 16-bit number (negative ones cover a zero, or the third letter, with their sign).
TEST(StemNodeTest, EveryNodeNumberIsFoundFromItsPacketNameAndNothingElseIs) {
  for (int n = -32768; n <= 32767; ++n) {
    const std::string name = writeNodeIntoName("QRI00000.001", n);
    ASSERT_EQ(stemNode(name), std::optional<int16_t>(static_cast<int16_t>(n))) << name;
  }
  for (const char* name : {"QRI0007.001", "QRI00007", "QRO00007.001", "QRIABCDE.001", "QRI0+007.001", "QRI 0007.001",
                           "XQRI0007.ZIP", "QRI40000.001", "QRI-0007.001", "QRI"}) {
    std::optional<int16_t> found = stemNode(name);
    if (std::string_view(name) == "QRI00007") {
      EXPECT_EQ(found, std::optional<int16_t>(7)) << name;  // the stem alone is enough
    } else {
      EXPECT_EQ(found, std::nullopt) << name;
    }
  }
}

}  // namespace
}  // namespace qrb::test
