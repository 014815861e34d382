/*
 * Checks the step that copies the game's local list into the work list QRB-IBBS.TMP with the
 * board's name stamped into the records. stampLocalScores takes the folder and name from the run
 * state, so a StampBoard has to load a configuration first. The two checkpoints passed in decide
 * which code a failure carries, one for the work list and one for the local copy.
 */
#include <gtest/gtest.h>

#include "run/outbound/stamp_local_scores.h"
#include "platform/failure.h"
#include "support/board_state.h"
#include "support/score_lists.h"
#include "support/memory_platform.h"
#include "support/test_board.h"
#include "support/record_layouts.h"

namespace qrb::test {
namespace {

// The order of the members matters: dir and state refer to p, so p must be declared, and therefore
// built, before them.
struct StampBoard {
  explicit StampBoard(const std::string& bbsName = "Test Board") {
    p.makeBoardFolders();
    BoardSettings s;
    s.bbsName = bbsName;
    useBoard(state, boardConfig(dir.path(), s));
  }
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state{p.platform};
};

// The 14 bytes after the second record are less than a whole one and are left out of the copy. The
// game's own file must keep its bytes, including that piece.
TEST(StampLocalScoresTest, WritesTheBoardNameIntoEveryWholeRecord) {
  StampBoard b("Test Board");
  std::string local = scoreBytes("0123456789", "Somewhere Else", "Alice", 12345) +
                      scoreBytes("ABCDEFGHIJ", "", "Bob", -3) + "trailing piece";
  b.dir.writeFile(b.dir.path() + "/game/QUORBA.IBT", local);
  stampLocalScores(b.state, Checkpoint::NodeWorkList, Checkpoint::NodeLocalCopy, LocalCopy::WholeList);
  EXPECT_EQ(b.dir.readFile("QRB-IBBS.TMP"), scoreBytes("0123456789", "Test Board", "Alice", 12345) +
                                          scoreBytes("ABCDEFGHIJ", "Test Board", "Bob", -3));
  EXPECT_EQ(b.dir.readFile(b.dir.path() + "/game/QUORBA.IBT"), local);
  EXPECT_EQ(b.state.checkpoint, "ERROR:004");
}

TEST(StampLocalScoresTest, NameIsCutAtOrPaddedToTwentyFiveCharacters) {
  for (const std::string& name : {std::string("A Board Name Of Thirty Chars!!"), std::string("Twelve Chars")}) {
    StampBoard b(name);
    b.dir.writeFile(b.dir.path() + "/game/QUORBA.IBT", scoreList(1));
    stampLocalScores(b.state, Checkpoint::NodeWorkList, Checkpoint::NodeLocalCopy, LocalCopy::WholeList);
    // The name field follows the ten characters of the first field. The 30-character name ends at
    // "Thirty Ch", and the 12-character one gets 13 blanks.
    std::string stamped = b.dir.readFile("QRB-IBBS.TMP").substr(10, 25);
    EXPECT_EQ(stamped, blankPadded(name, 25));
    EXPECT_EQ(stamped.size(), 25u);
  }
}

TEST(StampLocalScoresTest, StartsTheWorkListEmpty) {
  // A work list left behind by a failed run holds more records than the local list.
  StampBoard b;
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(11, "Old"));
  b.dir.writeFile(b.dir.path() + "/game/QUORBA.IBT", scoreList(2));
  stampLocalScores(b.state, Checkpoint::HubWorkList, Checkpoint::HubLocalCopy, LocalCopy::FiledRecords);
  // Writing over the old file without emptying it would leave 11 records, 814 bytes, instead of
  // 148.
  EXPECT_EQ(b.dir.readFile("QRB-IBBS.TMP").size(), 2u * 74);
}

TEST(StampLocalScoresTest, FailuresCarryTheirCodes) {
  {
    StampBoard b;  // no game folder
    b.dir.removeAll(b.dir.path() + "/game");
    EXPECT_THROW(stampLocalScores(b.state, Checkpoint::NodeWorkList, Checkpoint::NodeLocalCopy, LocalCopy::WholeList), Failure);
    EXPECT_EQ(b.state.checkpoint, "ERROR:004");
  }
  {
    StampBoard b;  // the work list cannot be opened
    b.dir.writeFile(b.dir.path() + "/game/QUORBA.IBT", scoreList(1));
    // Counting from the operations already done skips those of the set-up, so the failure hits the
    // first file operation of the call itself.
    b.p.files.failAt(b.p.files.operations() + 1);
    EXPECT_THROW(stampLocalScores(b.state, Checkpoint::HubWorkList, Checkpoint::HubLocalCopy, LocalCopy::FiledRecords), Failure);
    EXPECT_EQ(b.state.checkpoint, "ERROR:016");
  }
}

}  // namespace
}  // namespace qrb::test
