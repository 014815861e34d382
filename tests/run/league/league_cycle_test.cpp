// One whole league cycle with the built program: two nodes send, the co-ordinator files,
// ranks and sends back, and both nodes install the same list.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/high_score_record.h"
#include "run/league/league_test_data.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

// The settings are used only while makeBoard writes the config file; after that the test reaches a
// board through root alone.
struct Board {
  std::string root;
  BoardSettings settings;
};

Board makeBoard(const std::string& base, const std::string& name, const std::string& address, const std::string& bbs,
                bool coordinator) {
  Board b{base + "/" + name, {}};
  b.settings.ownAddress = address;
  // Each board routes through 1:100/1, which is the hub's own address, so the hub's route points
  // at itself.
  b.settings.routeTo = "1:100/1";
  b.settings.coordinator = coordinator;
  b.settings.bbsName = bbs;
  makeBoardFolders(b.root);
  saveConfig(boardConfig(b.root, b.settings), b.root + "/QRB-IBBS.CFG");
  return b;
}

// Puts the list and QUORBA.PLK in place together. The hub's -IBBSOUT is expected to leave no
// QUORBA.PLK behind, so news is never set by the list alone.
void setNews(const Board& b, const std::string& localList) {
  writeFile(b.root + "/game/QUORBA.IBT", localList);
  writeFile(b.root + "/game/QUORBA.PLK", "QUORBA.PLK");
}

// ASSERT_EQ leaves only this helper when the exit status is not zero; the calling test still goes
// on to its next step.
void run(const Board& b, const std::string& word) {
  BinaryRun r = runBinary(b.root, {word});
  ASSERT_EQ(r.status, 0) << b.root << " " << word << ": " << r.output;
}

// Copies every file of one board's data folder into another board's inbound folder, as
// the mailers would carry them.
void carry(const Board& from, const Board& to) {
  for (const std::string& name : listNames(from.root + "/data"))
    writeFile(to.root + "/inbound/" + name, readFile(from.root + "/data/" + name));
}

TEST(LeagueCycleTest, CoordinatorAndTwoNodesEndWithTheSameRankedList) {
  TempDir dir;
  Board hub = makeBoard(dir.path(), "hub", "1:100/1", "Hub Board", true);
  Board seven = makeBoard(dir.path(), "seven", "1:100/7", "Node Seven", false);
  Board twelve = makeBoard(dir.path(), "twelve", "1:100/12", "Node Twelve", false);
  writeFile(hub.root + "/QRB-NODE.DAT",
            nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 7, "Node Seven"}, {1, 100, 12, "Node Twelve"}}));

  // The games' local lists carry whatever board name; each board stamps its own.
  setNews(seven, scoreBytes("LA", "?", "Ann", 700) + scoreBytes("LB", "?", "Bob", 200) +
                     scoreBytes("LC", "?", "Cid", 50));
  setNews(twelve, scoreBytes("LD", "?", "Dan", 900) + scoreBytes("LE", "?", "Eve", 700) +
                      scoreBytes("LF", "?", "Fay", -5) + scoreBytes("LZ", "?", "Zed", 0));
  run(seven, "-IBBSOUT");
  run(twelve, "-IBBSOUT");
  // The node number fills five digits of the packet name, and a board's first packet has the
  // extension 001.
  ASSERT_EQ(listNames(seven.root + "/data"), std::vector<std::string>{"QRI00007.001"});
  ASSERT_EQ(listNames(twelve.root + "/data"), std::vector<std::string>{"QRI00012.001"});
  carry(seven, hub);
  carry(twelve, hub);

  run(hub, "-IBBSIN");
  EXPECT_EQ(listNames(hub.root + "/inbound"), std::vector<std::string>{});
  // Keys are stored upper-cased and padded to 25 bytes, in filing order. The hub itself has no key
  // yet; its own scores join with the later -IBBSOUT.
  EXPECT_EQ(readFile(hub.root + "/QRB-IBBS.IDX"), blankPadded("NODE SEVEN", 25) + blankPadded("NODE TWELVE", 25));
  // setNews has not been called for the hub yet, so this file comes from the -IBBSIN run.
  EXPECT_TRUE(fileExists(hub.root + "/game/QUORBA.PLK"));

  setNews(hub, scoreBytes("LG", "?", "Gil", 650) + scoreBytes("LH", "?", "Hal", 700));
  run(hub, "-IBBSOUT");
  // Equal scores keep the order in which the boards were filed, so the three at 700 stand as Ann
  // (seven), Eve (twelve), Hal (hub). Fay with -5 and Zed with 0 get no place, which leaves seven
  // entries and three blank ones.
  std::string ranked = scoreBytes("LD", "Node Twelve", "Dan", 900) + scoreBytes("LA", "Node Seven", "Ann", 700) +
                       scoreBytes("LE", "Node Twelve", "Eve", 700) + scoreBytes("LH", "Hub Board", "Hal", 700) +
                       scoreBytes("LG", "Hub Board", "Gil", 650) + scoreBytes("LB", "Node Seven", "Bob", 200) +
                       scoreBytes("LC", "Node Seven", "Cid", 50);
  for (int k = 8; k <= 10; ++k) ranked += scoreBytes("", "", "", 0);
  // Record 11 holds the high score, here the same Dan who leads the list.
  ranked += scoreBytes("LD", "Node Twelve", "Dan", 900);
  EXPECT_EQ(readFile(hub.root + "/game/TOP-IBBS.DAT"), ranked);
  EXPECT_EQ(readFile(hub.root + "/QRB-IBBS.GHS"), highScoreBytes("Node Twelve", "Dan", 900));
  // The extension counts the hub's packets as a whole, not per node, so the second one gets 002.
  EXPECT_EQ(listNames(hub.root + "/data"), (std::vector<std::string>{"QRO00007.001", "QRO00012.002"}));
  EXPECT_EQ(listNames(hub.root + "/netmail").size(), 2u);
  EXPECT_FALSE(fileExists(hub.root + "/game/QUORBA.PLK"));
  EXPECT_FALSE(fileExists(hub.root + "/QRB-IBBS.TMP"));

  for (const Board* node : {&seven, &twelve}) {
    // Both hub packets reach both nodes, so each node has to pick the one that carries its own
    // number.
    carry(hub, *node);
    run(*node, "-IBBSIN");
    EXPECT_EQ(readFile(node->root + "/game/TOP-IBBS.DAT"), ranked) << node->root;
    // The other node's packet is not for this board and stays.
    EXPECT_EQ(listNames(node->root + "/inbound").size(), 1u) << node->root;
  }
}

}  // namespace
}  // namespace qrb::test
