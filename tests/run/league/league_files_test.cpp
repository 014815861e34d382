/*
 * Runs fileLeagueBlock on an in-memory board and compares the bytes it leaves in two files that
 * must stay in step. The n-th 25-byte key of QRB-IBBS.IDX owns the n-th block of ten 74-byte
 * records in QRB-IBBS.DAT, so a key's position decides where its scores go. Each filing test
 * writes a source list to PACKET.QRI, files it under kNodePacketFiling or kOwnBoardFiling, and
 * reads both files back. The two rule sets differ in key folding, in what happens to the rest of a
 * short block and in their checkpoint codes. The last tests cover the key and node records alone.
 */
#include "run/league/league_files.h"

#include <gtest/gtest.h>

#include <set>

#include "records/league_records.h"
#include "run/league/league_test_data.h"
#include "platform/failure.h"
#include "run/state/run_state.h"
#include "support/memory_platform.h"

namespace qrb::test {
namespace {

class FileLeagueBlockTest : public ::testing::Test {
 protected:
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state{p.platform};

  // An index record as the tests expect it on disk: the name filled up with blanks to the 25 bytes
  // of a key.
  std::string key(const std::string& name) { return blankPadded(name, 25); }
  std::string index() { return dir.readFile("QRB-IBBS.IDX"); }
  std::string data() { return dir.readFile("QRB-IBBS.DAT"); }
  // Records first to last (from 1) of the league data.
  std::string dataRecords(int first, int last) { return data().substr((first - 1) * 74u, (last - first + 1) * 74u); }
  void packet(const std::string& bytes) { dir.writeFile("PACKET.QRI", bytes); }
};

TEST_F(FileLeagueBlockTest, NewBoardsGetConsecutiveKeysAndBlocksForBothCallers) {
  for (const FilingRules* rules : {&kNodePacketFiling, &kOwnBoardFiling}) {
    // Both files go before each pass, so the second rule set also starts with no keys and its
    // first board must get block 1.
    dir.remove("QRB-IBBS.IDX");
    dir.remove("QRB-IBBS.DAT");
    packet(boardList("Board A", "a", 10));
    fileLeagueBlock(state, "BOARD A", *rules, "PACKET.QRI");
    packet(boardList("Board B", "b", 10));
    fileLeagueBlock(state, "BOARD B", *rules, "PACKET.QRI");
    EXPECT_EQ(index(), key("BOARD A") + key("BOARD B"));
    EXPECT_EQ(dataRecords(1, 10), boardList("Board A", "a", 10));
    EXPECT_EQ(dataRecords(11, 20), boardList("Board B", "b", 10));
    EXPECT_EQ(data().size(), 20u * 74);
    // A second filing for a known key rewrites its block in place and adds no key.
    packet(boardList("Board A", "x", 10, 500));
    // Base 500 gives scores 501 to 510 where the first filing had 101 to 110, so a block left
    // unwritten cannot pass for the new one.
    fileLeagueBlock(state, "BOARD A", *rules, "PACKET.QRI");
    EXPECT_EQ(index(), key("BOARD A") + key("BOARD B"));
    EXPECT_EQ(dataRecords(1, 10), boardList("Board A", "x", 10, 500));
    EXPECT_EQ(dataRecords(11, 20), boardList("Board B", "b", 10));
  }
}

TEST_F(FileLeagueBlockTest, IndexShorterThanOneRecordIsOverwrittenAndPartialTailIsNeverCompared) {
  packet(boardList("Board A", "a", 10));
  dir.writeFile("QRB-IBBS.IDX", "BOARD A");  // 7 bytes: no whole record, even though it reads alike
  fileLeagueBlock(state, "BOARD A", kNodePacketFiling, "PACKET.QRI");
  EXPECT_EQ(index(), key("BOARD A"));
  EXPECT_EQ(dataRecords(1, 10), boardList("Board A", "a", 10));

  dir.writeFile("QRB-IBBS.IDX", key("BOARD A") + "BOARD");  // one record and 5 partial bytes
  fileLeagueBlock(state, "BOARD", kNodePacketFiling, "PACKET.QRI");
  // The new key starts at byte 25, right after the one whole record, and covers the 5 partial
  // bytes; the index ends at 50 bytes instead of growing behind the fragment.
  EXPECT_EQ(index(), key("BOARD A") + key("BOARD"));
  // PACKET.QRI still holds Board A's list from the first call, so that list lands in block 2 under
  // the key BOARD. The block follows the key passed in, not the board name inside the records.
  EXPECT_EQ(dataRecords(11, 20), boardList("Board A", "a", 10));
}

TEST_F(FileLeagueBlockTest, KeyMatchingPerCaller) {
  struct Case {
    const char* what;
    std::string stored;
    std::string key;
    const FilingRules* rules;
    bool matches;
  } cases[] = {
      {"trailing spaces do not count", "BOARD A", "BOARD A" + std::string(18, ' '), &kNodePacketFiling, true},
      {"trailing spaces do not count, own board", "BOARD A", "BOARD A", &kOwnBoardFiling, true},
      {"leading spaces count", " BOARD A", "BOARD A", &kNodePacketFiling, false},
      {"leading spaces count, own board", " BOARD A", "BOARD A", &kOwnBoardFiling, false},
      {"a lower-case stored key is used as stored", "Board A", "BOARD A", &kNodePacketFiling, false},
      {"a lower-case stored key is upper-cased", "Board A", "BOARD A", &kOwnBoardFiling, true},
      {"only a to z fold", "BOARD \x84", "BOARD \x8E", &kOwnBoardFiling, false},
  };
  for (const Case& c : cases) {
    // The stored key sits second, behind OTHER. A match must therefore write block 2 (records 11
    // to 20), while a miss appends a third key and writes block 3 (records 21 to 30).
    dir.writeFile("QRB-IBBS.IDX", key("OTHER") + key(c.stored));
    dir.writeFile("QRB-IBBS.DAT", "");
    packet(boardList("Board A", "a", 10));
    fileLeagueBlock(state, c.key, *c.rules, "PACKET.QRI");
    if (c.matches) {
      // A match leaves the stored spelling alone: "Board A" found through "BOARD A" stays in mixed
      // case in the index.
      EXPECT_EQ(index(), key("OTHER") + key(c.stored)) << c.what;
      EXPECT_EQ(dataRecords(11, 20), boardList("Board A", "a", 10)) << c.what;
    } else {
      EXPECT_EQ(index(), key("OTHER") + key(c.stored) + key(c.key)) << c.what;
      EXPECT_EQ(dataRecords(21, 30), boardList("Board A", "a", 10)) << c.what;
    }
  }
}

TEST_F(FileLeagueBlockTest, RecordCountsOfBothCallers) {
  // Block 1 is filled beforehand with scores 901 to 910, so bytes that survive a short filing can
  // be told from zero fill. With six own records, 6 * 74 = 444 bytes are replaced and the other
  // 296 are still these.
  const std::string old = boardList("Old", "old", 10, 900);
  const std::string next = boardList("Next", "n", 10, 700);
  struct Case {
    const char* what;
    const FilingRules* rules;
    std::string source;
    std::string block;  // the ten records of block 1 afterwards
  } cases[] = {
      {"short packet: the rest of the block is zero bytes", &kNodePacketFiling, boardList("A", "a", 3),
       boardList("A", "a", 3) + std::string(7 * 74, '\0')},
      {"packet of 2 bytes: a record of zeros but those two", &kNodePacketFiling, "AB",
       "AB" + std::string(10 * 74 - 2, '\0')},
      {"long packet: records after the tenth are not filed", &kNodePacketFiling, boardList("A", "a", 12),
       boardList("A", "a", 10)},
      {"six own records: the rest of the block stays", &kOwnBoardFiling, boardList("A", "a", 6),
       boardList("A", "a", 6) + old.substr(6 * 74)},
      {"own list with a partial record: only whole records", &kOwnBoardFiling, boardList("A", "a", 6) + "xx",
       boardList("A", "a", 6) + old.substr(6 * 74)},
      {"twelve own records: the first ten", &kOwnBoardFiling, boardList("A", "a", 12), boardList("A", "a", 10)},
  };
  for (const Case& c : cases) {
    dir.writeFile("QRB-IBBS.IDX", key("A") + key("NEXT"));
    dir.writeFile("QRB-IBBS.DAT", old + next);
    packet(c.source);
    fileLeagueBlock(state, "A", *c.rules, "PACKET.QRI");
    EXPECT_EQ(dataRecords(1, 10), c.block) << c.what;
    // Block 2 belongs to NEXT. Twelve records filed without the limit of ten would run 2 * 74 =
    // 148 bytes into it.
    EXPECT_EQ(dataRecords(11, 20), next) << c.what;
    EXPECT_EQ(data().size(), 20u * 74) << c.what;
    // Filing only reads its source; the list is still there, unchanged, for whoever uses it next.
    EXPECT_EQ(dir.readFile("PACKET.QRI"), c.source) << c.what;
  }
}

TEST_F(FileLeagueBlockTest, CheckpointsGuardIndexSourceAndDataInTurn) {
  for (const FilingRules* rules : {&kNodePacketFiling, &kOwnBoardFiling}) {
    std::vector<std::string> codes;
    // Each round makes a later file operation fail, starting with the first. The loop ends at the
    // first call that completes, which means the fault lies beyond its last operation.
    for (long failAt = 1;; ++failAt) {
      dir.remove("QRB-IBBS.IDX");
      dir.remove("QRB-IBBS.DAT");
      packet(boardList("A", "a", 10));
      // A new platform for each round gives the fault its own operation count, apart from the
      // set-up done through the fixture.
      MemoryPlatform fresh(p.board);
      fresh.files.failAt(failAt);
      RunState run(fresh.platform);
      try {
        fileLeagueBlock(run, "A", *rules, "PACKET.QRI");
        break;
      } catch (const Failure&) {
        // Only the last code is compared, so repeats in a row collapse but a return to an earlier
        // checkpoint would add an entry. That makes the list below a check of order as well as of
        // content.
        if (codes.empty() || codes.back() != run.checkpoint) codes.emplace_back(run.checkpoint);
      }
    }
    EXPECT_EQ(codes, (std::vector<std::string>{std::string(checkpointCode(rules->indexCode)),
                                               std::string(checkpointCode(rules->sourceCode)),
                                               std::string(checkpointCode(rules->dataCode))}));
  }
  // The loop compares against the rules' own codes and would accept any values there; these
  // literals pin the codes themselves.
  EXPECT_EQ(checkpointCode(kNodePacketFiling.indexCode), "ERROR:009");
  EXPECT_EQ(checkpointCode(kNodePacketFiling.sourceCode), "ERROR:011");
  EXPECT_EQ(checkpointCode(kNodePacketFiling.dataCode), "ERROR:012");
  EXPECT_EQ(checkpointCode(kOwnBoardFiling.indexCode), "ERROR:018");
  EXPECT_EQ(checkpointCode(kOwnBoardFiling.sourceCode), "ERROR:019");
  EXPECT_EQ(checkpointCode(kOwnBoardFiling.dataCode), "ERROR:020");
}

TEST(LeagueKeyTest, OwnBoardKeyIsTrimmedUpperCasedAndCut) {
  EXPECT_EQ(ownBoardKey("The Quorba Palace   "), "THE QUORBA PALACE");
  // Thirty characters are cut to the 25 of an index key, so Y is the last one kept.
  EXPECT_EQ(ownBoardKey("abcdefghijklmnopqrstuvwxyz0123"), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  // Only trailing blanks are trimmed. A leading blank is part of the key, in line with the
  // matching cases above.
  EXPECT_EQ(ownBoardKey(" lead"), " LEAD");
}

TEST(LeagueKeyTest, RecordsRoundTrip) {
  EXPECT_EQ(LeagueKeyRecord{"BOARD"}.toBytes(), "BOARD" + std::string(20, ' '));
  // Writing pads with blanks, but reading a short record fills up with zero bytes: 2 bytes read
  // leave 23 zeros. Such a key does not equal the blank-padded one.
  EXPECT_EQ(LeagueKeyRecord::fromBytes("AB").bbsKey, std::string("AB") + std::string(23, '\0'));
  NodeRecord n{1, -2, 300, "Name"};
  std::string bytes = n.toBytes();
  // The 35 bytes of the name leave 6 for the three numbers, 2 each; -2 and 300 show that the sign
  // and the second byte survive.
  ASSERT_EQ(bytes.size(), 41u);
  NodeRecord back = NodeRecord::fromBytes(bytes);
  EXPECT_EQ(back.zone, 1);
  EXPECT_EQ(back.net, -2);
  EXPECT_EQ(back.node, 300);
  // Reading does not trim: the name comes back at its full 35 characters, blanks included.
  EXPECT_EQ(back.bbsName, blankPadded("Name", 35));
}

}  // namespace
}  // namespace qrb::test
