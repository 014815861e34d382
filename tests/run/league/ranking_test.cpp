/*
 * Checks the ten-place league ranking and the list file made from it. Entries offered to a cleared
 * table settle in descending score order, with ties in order of arrival. writeRankedList then
 * writes the ten places to QRB-IBBS.TMP, settles the all-time high score in QRB-IBBS.GHS against
 * place 1, and adds the holder as an eleventh record. The first tests work on the table in memory;
 * the RankedListTest ones compare file bytes on an in-memory board.
 */
#include "run/league/ranking.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "records/score_record.h"
#include "records/high_score_record.h"
#include "run/league/league_test_data.h"
#include "platform/failure.h"
#include "run/state/run_state.h"
#include "support/memory_platform.h"

namespace qrb::test {
namespace {

// Offers the scores in order, each entry named by its position in the sequence, and
// gives the names in places 1 to 10 ("-" for an empty place).
std::vector<std::string> rankOffers(const std::vector<int32_t>& scores) {
  RankingTable table;
  clearRanking(table);
  for (size_t i = 0; i < scores.size(); ++i)
    offerToRanking(table, RankingEntry{scores[i], "p" + std::to_string(i), "", ""});
  std::vector<std::string> names;
  // Each offered entry has a name, so an empty name can only mean a place nobody took.
  for (const RankingEntry& e : table) names.push_back(e.playerName.empty() ? "-" : e.playerName);
  return names;
}

// An offer goes in above the first strictly lower score and pushes the rest down. After 900 and
// nine scores of 500, an offer of 600 takes place 2, p1 to p8 move down one, and p9 drops out.
// Empty places score 0 and an equal score displaces nothing, which is why zero and negative offers
// find no place.
TEST(RankingTest, PlacesForOfferSequences) {
  using Places = std::vector<std::string>;
  const Places none(10, "-");
  // Fills the expected places up to ten with "-", so a case names only the places that are taken.
  auto fill = [](Places head) {
    head.resize(10, "-");
    return head;
  };
  struct Case {
    const char* what;
    std::vector<int32_t> offers;
    Places places;
  } cases[] = {
      {"nothing offered", {}, none},
      {"ties settle below earlier equals", {300, 500, 500, 100}, fill({"p1", "p2", "p0", "p3"})},
      {"zero and negative never enter", {0, -5, 7, -1, 0, INT32_MIN}, fill({"p2"})},
      {"twelve equal scores keep the first ten",
       std::vector<int32_t>(12, 500),
       {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}},
      {"a higher score pushes out the last of the lowest",
       {500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 600},
       {"p11", "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}},
      {"the dropped entry is the last of the lowest below a higher one",
       {900, 500, 500, 500, 500, 500, 500, 500, 500, 500, 600},
       {"p0", "p10", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}},
      {"ties pushed down keep their order", {600, 500, 500, 550}, fill({"p0", "p3", "p1", "p2"})},
      {"an equal score to a full table is dropped",
       {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1},
       {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}},
      {"ascending offers end descending",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {"p10", "p9", "p8", "p7", "p6", "p5", "p4", "p3", "p2", "p1"}},
      {"extremes compare as signed", {INT32_MAX, 1, -1, INT32_MAX}, fill({"p0", "p3", "p1"})},
  };
  for (const Case& c : cases) EXPECT_EQ(rankOffers(c.offers), c.places) << c.what;
}

TEST(RankingTest, ExchangesMoveWholeEntriesAndClearEmptiesEveryPlace) {
  RankingTable table;
  clearRanking(table);
  offerToRanking(table, RankingEntry{5, "Low", "LEADLOW   ", "Board L"});
  // The higher score comes second, so Low has to move from place 1 to place 2. All four fields
  // must travel together, or a player would end up with another one's board or lead text.
  offerToRanking(table, RankingEntry{9, "High", "LEADHIGH  ", "Board H"});
  EXPECT_EQ(table[0].playerName, "High");
  EXPECT_EQ(table[0].leadText, "LEADHIGH  ");
  EXPECT_EQ(table[0].bbsName, "Board H");
  EXPECT_EQ(table[1].playerName, "Low");
  EXPECT_EQ(table[1].leadText, "LEADLOW   ");
  EXPECT_EQ(table[1].bbsName, "Board L");
  clearRanking(table);
  for (const RankingEntry& e : table) {
    EXPECT_EQ(e.score, 0);
    // The texts must go too, not just the scores: a name left behind would be written to the list
    // as a player with 0 points.
    EXPECT_TRUE(e.playerName.empty() && e.leadText.empty() && e.bbsName.empty());
  }
}

TEST(RankingTest, EntryFromScoreRecordTrimsNamesButKeepsLeadText) {
  ScoreRecord r = ScoreRecord::fromBytes(scoreBytes(" LEAD  ", " Board  ", " Player ", 42));
  RankingEntry e = RankingEntry::fromScoreRecord(r);
  // The lead text keeps its full width of ten, here 5 characters and 5 blanks. The two names lose
  // trailing blanks only, so their leading blank stays.
  EXPECT_EQ(e.leadText, " LEAD     ");
  EXPECT_EQ(e.bbsName, " Board");
  EXPECT_EQ(e.playerName, " Player");
  EXPECT_EQ(e.score, 42);
}

class RankedListTest : public ::testing::Test {
 protected:
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state{p.platform};
  RankingTable table;

  void SetUp() override { clearRanking(table); }
  void offer(const std::string& lead, const std::string& bbs, const std::string& player, int32_t score) {
    // The entry is built from score record bytes, not directly, so the tests see the trimmed names
    // and full-width lead text that a stored record gives.
    offerToRanking(table, RankingEntry::fromScoreRecord(ScoreRecord::fromBytes(scoreBytes(lead, bbs, player, score))));
  }
  std::string highScore(const std::string& bbs, const std::string& player, int32_t score) {
    return highScoreBytes(bbs, player, score);
  }
};

TEST_F(RankedListTest, WritesTenPlacesAndTheNewHighScoreWhenNoneIsStored) {
  offer("LEADA", "Board A", "Alice", 900);
  offer("LEADB", "Board B", "Bob", 300);
  writeRankedList(state, table);
  EXPECT_EQ(state.checkpoint, "ERROR:026");
  std::string list = dir.readFile("QRB-IBBS.TMP");
  // Ten places and the holder's record: 11 * 74 = 814 bytes, however few places are taken.
  ASSERT_EQ(list.size(), 11u * 74);
  EXPECT_EQ(recordOf(list, 1), scoreBytes("LEADA", "Board A", "Alice", 900));
  EXPECT_EQ(recordOf(list, 2), scoreBytes("LEADB", "Board B", "Bob", 300));
  // Empty places are written as full records and not skipped, which keeps the holder's record at
  // byte 740.
  for (int k = 3; k <= 10; ++k) EXPECT_EQ(recordOf(list, k), scoreBytes("", "", "", 0)) << k;
  EXPECT_EQ(recordOf(list, 11), scoreBytes("LEADA", "Board A", "Alice", 900));
  EXPECT_EQ(dir.readFile("QRB-IBBS.GHS"), highScore("Board A", "Alice", 900));
}

// Place 1 takes the title when its score is at least the stored one: 900 replaces 899 and 900, but
// not 950. An empty league counts as 0, so any positive stored score outlasts it.
TEST_F(RankedListTest, HighScoreRule) {
  struct Case {
    const char* what;
    std::string stored;  // "" = no file
    int32_t best;        // place 1's score, or 0 for an empty league
    std::string expected;
  } cases[] = {
      {"a tie passes the title", highScore("Old Board", "Old Player", 900), 900, highScore("Board A", "Alice", 900)},
      {"a higher stored score stays", highScore("Old Board", "Old Player", 950), 900,
       highScore("Old Board", "Old Player", 950)},
      {"a lower stored score is beaten", highScore("Old Board", "Old Player", 899), 900,
       highScore("Board A", "Alice", 900)},
      {"an empty league keeps a positive score", highScore("Old Board", "Old Player", 5), 0,
       highScore("Old Board", "Old Player", 5)},
      {"an empty league and no file give blanks and zero", "", 0, highScore("", "", 0)},
  };
  for (const Case& c : cases) {
    // Both files are removed so that each case reads only what its own call wrote, and a case
    // without a stored score really starts without the file.
    dir.remove("QRB-IBBS.TMP");
    dir.remove("QRB-IBBS.GHS");
    if (!c.stored.empty()) dir.writeFile("QRB-IBBS.GHS", c.stored);
    clearRanking(table);
    // A best of 0 offers nothing and leaves the table empty.
    if (c.best != 0) offer("LEADA", "Board A", "Alice", c.best);
    writeRankedList(state, table);
    EXPECT_EQ(dir.readFile("QRB-IBBS.GHS"), c.expected) << c.what;
    // Record 11 names the holder as stored, with the lead text of the current place 1.
    HighScoreRecord holder = HighScoreRecord::fromBytes(c.expected);
    std::string lead = c.best != 0 ? "LEADA" : "";
    // Record 11 can mix two players: in the case stored as 950 it has LEADA from Alice's place 1
    // beside Old Player, Old Board and 950.
    EXPECT_EQ(recordOf(dir.readFile("QRB-IBBS.TMP"), 11), scoreBytes(lead, holder.bbsName, holder.playerName, holder.score))
        << c.what;
  }
}

TEST_F(RankedListTest, BytesAfterTheHighScoreStayAndZeroTextsPassAsStored) {
  // A record of 64 zero bytes except the score, followed by bytes the program must keep.
  std::string stored(64, '\0');
  // The score fills the last 4 of the record's 64 bytes, low byte first. 1000 beats the 900
  // offered below, so the stored holder keeps the title.
  stored.replace(60, 4, littleEndian(1000, 4));
  std::string tail = "TAIL-BYTES-KEPT-0123456789";
  dir.writeFile("QRB-IBBS.GHS", stored + tail);
  offer("LEADA", "Board A", "Alice", 900);
  writeRankedList(state, table);
  // The file must keep its 64 + 26 bytes; recreating it with the record alone would lose the tail.
  EXPECT_EQ(dir.readFile("QRB-IBBS.GHS"), stored + tail);
  std::string eleventh = recordOf(dir.readFile("QRB-IBBS.TMP"), 11);
  EXPECT_EQ(eleventh.substr(0, 10), blankPadded("LEADA", 10));
  // The 60 name bytes reach the list as zeros and are not turned into blanks. With 10 bytes of
  // lead text before them and 4 of score behind, they make up the 74-byte record.
  EXPECT_EQ(eleventh.substr(10, 60), std::string(60, '\0'));
  EXPECT_EQ(signedLittleEndian(eleventh, 70, 4), 1000);
}

TEST_F(RankedListTest, FailureReportsItsOneCheckpoint) {
  dir.makeDirs("QRB-IBBS.GHS");  // a folder where the high score file belongs
  offer("LEADA", "Board A", "Alice", 900);
  // A different code is set beforehand, so finding ERROR:026 afterwards proves that
  // writeRankedList set its own before it failed.
  state.checkpoint = "ERROR:021";
  EXPECT_THROW(writeRankedList(state, table), Failure);
  EXPECT_EQ(state.checkpoint, "ERROR:026");
  // The ten places were already written when the high score file failed: 740 bytes, with only the
  // eleventh record absent. A failed call therefore leaves a partial list behind.
  EXPECT_EQ(dir.readFile("QRB-IBBS.TMP").size(), 10u * 74);
}

}  // namespace
}  // namespace qrb::test
