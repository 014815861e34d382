/*
 * Runs the viewer on the league's files: the score database with its index of keys, the index
 * alone, the node list and the global high score. Each test writes small files into a temporary
 * folder, then compares the status, the text or JSON output and the error text. The database and
 * its index are tied by position, so block n belongs to key n, and much of the checking is about
 * what is shown when one of the two is shorter or damaged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "records/score_record.h"
#include "records/league_records.h"
#include "support/record_layouts.h"
#include "support/score_lists.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

// Makes the records of one board with players P1, P2 and so on, each scoring its own number above
// the base. block("TWO", 3, 200) gives 201, 202 and 203, so a row in the output shows which record
// it came from.
std::string block(const std::string& bbs, int records, int32_t score) {
  std::string out;
  for (int k = 1; k <= records; ++k) out += scoreBytes("", bbs, "P" + std::to_string(k), score + k);
  return out;
}

// Pads each key with blanks to the fixed length and joins them without separators. A key's place
// in the file is thus its block number.
std::string keys(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += blankPadded(n, kLeagueKeyLength);
  return out;
}

TEST(LeagueViewTest, ShowsTheDatabaseBlockByBlockUnderItsKeys) {
  TempDir dir;
  makeDirs("hub");
  // A second board whose first filing held three records, and a key whose block is not filed yet.
  writeFile("hub/QRB-IBBS.DAT", block("NODE ONE", 10, 100) + block("TWO", 3, 200));
  // The index is written in lower case but reported as QRB-IBBS.IDX. The blank before TWO is part
  // of the key and must still show in the output.
  writeFile("hub/qrb-ibbs.idx", keys({"NODE ONE", " TWO", "THREE"}));
  ViewerRun run = runViewerWith({"hub/QRB-IBBS.DAT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string expected =
      "hub/QRB-IBBS.DAT: the league database, 13 records in 3 blocks, keys from QRB-IBBS.IDX\n"
      "Block 1: key \"NODE ONE\", records 1 to 10 of the file\n";
  // Only the start is compared here. The next check covers the end of block 1, where P10 scores
  // 100 + 10 = 110 and block 2 follows at once.
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  EXPECT_NE(run.out.find("  10             NODE ONE  P10            110\nBlock 2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Block 2: key \" TWO\", records 11 to 13 of the file\n"
                         "  #  Lead text  BBS name  Player name  Score\n"
                         "  -  ---------  --------  -----------  -----\n"
                         "  1             TWO       P1             201\n"
                         "  2             TWO       P2             202\n"
                         "  3             TWO       P3             203\n"
                         "Block 3: key \"THREE\", no records filed\n"),
            std::string::npos)
      << run.out;

  run = runViewerWith({"--json", "hub/QRB-IBBS.DAT"});
  EXPECT_NE(run.out.find("\"block\": 2,\n      \"key\": \" TWO\",\n      \"firstRecord\": 11,"), std::string::npos) << run.out;
  // Blocks are ten records wide, so block 3 begins at record 2 * 10 + 1 = 21, though the file ends
  // at record 13. The position is given even when nothing is filed there.
  EXPECT_NE(run.out.find("\"block\": 3,\n      \"key\": \"THREE\",\n      \"firstRecord\": 21,\n      \"records\": []"),
            std::string::npos);
}

// The index beside the database is found as the program finds it: of several spellings,
// the upper-case one, else the lower-case one, else the first in byte order.
TEST(LeagueViewTest, TheIndexBesideIsFoundByTheProgramsCaseRule) {
  // In the last row neither plain spelling exists, so byte order decides: Q (0x51) sorts before q
  // (0x71). The files differ only in case, so the test needs a file system that tells such names
  // apart.
  struct Case {
    std::vector<const char*> spellings;  // each holds a key naming its own spelling
    const char* chosen;
  } cases[] = {
      {{"Qrb-Ibbs.Idx", "qrb-ibbs.idx"}, "qrb-ibbs.idx"},
      {{"Qrb-Ibbs.Idx", "QRB-IBBS.IDX", "qrb-ibbs.idx"}, "QRB-IBBS.IDX"},
      {{"qRB-IBBS.IDX", "Qrb-Ibbs.Idx"}, "Qrb-Ibbs.Idx"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, or the spellings of the case before would still be there to be
    // chosen.
    TempDir dir;
    writeFile("QRB-IBBS.DAT", block("B", 1, 0));
    for (const char* spelling : c.spellings) writeFile(spelling, keys({spelling}));
    ViewerRun run = runViewerWith({"QRB-IBBS.DAT"});
    EXPECT_NE(run.out.find(std::string("Block 1: key \"") + c.chosen + "\""), std::string::npos)
        << c.chosen << "\n" << run.out;
  }
}

TEST(LeagueViewTest, BlocksWithoutKeysAreShownAndReported) {
  TempDir dir;
  // 21 records make two full blocks and a third with a single record, which must be shown like the
  // others.
  writeFile("QRB-IBBS.DAT", block("ONE", 10, 0) + block("TWO", 10, 0) + block("THREE", 1, 0));
  struct Case {
    const char* index;  // nullptr: no index beside the database
    std::string bytes;
    const char* error;
  } cases[] = {
      {nullptr, "", "qrb-view: QRB-IBBS.DAT: no QRB-IBBS.IDX beside it, so no block shows its key\n"},
      {"QRB-IBBS.IDX", keys({"ONE"}),
       "qrb-view: QRB-IBBS.DAT: 2 blocks have no key in QRB-IBBS.IDX (the first is block 2)\n"},
      {"QRB-IBBS.IDX", keys({"ONE", "TWO", "THREE"}) + "THR",
       "qrb-view: QRB-IBBS.DAT: QRB-IBBS.IDX: 3 bytes follow the last whole 25-byte record (the file is cut short or "
       "damaged)\n"},
  };
  // Each fault gives status 1 and one message, but the blocks still appear on standard output. In
  // the last case all three keys are whole and only the 3 bytes after them are reported.
  for (const Case& c : cases) {
    ::unlink("QRB-IBBS.IDX");
    // With no index named, the unlink above leaves the database alone in the folder.
    if (c.index) writeFile(c.index, c.bytes);
    ViewerRun run = runViewerWith({"QRB-IBBS.DAT"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.error);
    EXPECT_NE(run.out.find("Block 3: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  1             THREE     P1               1\n"), std::string::npos) << run.out;
  }
}

TEST(LeagueViewTest, IndexAloneListsItsKeys) {
  TempDir dir;
  writeFile("QRB-IBBS.IDX", keys({"NODE ONE", "TWO"}));
  ViewerRun run = runViewerWith({"QRB-IBBS.IDX"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "QRB-IBBS.IDX: the keys of the league database, 2 keys\n"
            "  Block  Key\n"
            "  -----  --------\n"
            "      1  NODE ONE\n"
            "      2  TWO\n");
}

TEST(LeagueViewTest, NodeListShowsAddressesAndNames) {
  TempDir dir;
  // The net -1 shows that these numbers are signed, and 32767 is the highest a signed 16-bit field
  // holds. Byte 0x8E is Ä in code page 437 and must come out as UTF-8.
  writeFile("QRB-NODE.DAT", nodeBytes(1, 234, 1, "The Hub") + nodeBytes(2, -1, 32767, "Far \x8E"));
  ViewerRun run = runViewerWith({"QRB-NODE.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "QRB-NODE.DAT: the compiled node list, 2 nodes\n"
            "  #  Address     Zone  Net   Node  BBS name\n"
            "  -  ----------  ----  ---  -----  --------\n"
            "  1  1:234/1        1  234      1  The Hub\n"
            "  2  2:-1/32767     2   -1  32767  Far \xC3\x84\n");
}

TEST(LeagueViewTest, HighScoreShowsItsRecordAndCountsBytesAfterIt) {
  TempDir dir;
  // The record is 25 + 35 + 4 = 64 bytes. The four blanks only hold the place of the score, which
  // is then written over them at offset 60, lowest byte first, so the length does not change.
  std::string ghs = blankPadded("Board", 25) + blankPadded("Player", 35) + "    ";
  ghs.replace(60, 4, littleEndian(900, 4));
  writeFile("QRB-IBBS.GHS", ghs);
  ViewerRun run = runViewerWith({"QRB-IBBS.GHS"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "QRB-IBBS.GHS: the all-time global high score, score 900\n"
            "  Offset  Field        Value\n"
            "  ------  -----------  ------\n"
            "       0  BBS name     Board\n"
            "      25  Player name  Player\n"
            "      60  Score        900\n");
  // Bytes after the record are mentioned but are no error, so the status stays 0.
  writeFile("QRB-IBBS.GHS", ghs + std::string(10, 'x'));
  run = runViewerWith({"QRB-IBBS.GHS"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("10 bytes follow the record; they are never read.\n"), std::string::npos);
}

}  // namespace
}  // namespace qrb::test
