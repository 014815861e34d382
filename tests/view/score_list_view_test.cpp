/*
 * Feeds score lists built record by record to the viewer and compares the printed table or JSON
 * with the expected text. The same 74-byte records appear under different file names, because the
 * name decides the description, the packet details and whether an eleventh record is singled out.
 * Texts are stored in code page 437 and must come out as valid UTF-8, whatever bytes they hold.
 */
#include <gtest/gtest.h>

#include "support/score_lists.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

// The whole output is compared, so column widths count too. Ä takes two bytes and the shade three,
// yet each fills one column, which keeps the scores aligned on the right.
TEST(ScoreListViewTest, ShowsEveryRecordAsATableFromCodePage437) {
  TempDir dir;
  writeFile("QUORBA.IBT", scoreBytes("0001", "Board One", "\x8Erger \xB0", 1200) + scoreBytes("", "Board One", "Bob", -5));
  ViewerRun run = runViewerWith({"QUORBA.IBT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "QUORBA.IBT: the game's local score list, 2 records\n"
            "  #  Lead text  BBS name   Player name  Score\n"
            "  -  ---------  ---------  -----------  -----\n"
            "  1  0001       Board One  \xC3\x84rger \xE2\x96\x91       1200\n"
            "  2             Board One  Bob             -5\n");
}

TEST(ScoreListViewTest, JsonCarriesTheSameRecords) {
  TempDir dir;
  // The lowest 32-bit score is written as a subtraction because 2147483648 alone does not fit an
  // int. The quotes and the backslash check JSON escaping.
  writeFile("TOP-IBBS.DAT", scoreBytes("lead \"q\"", "Board\\One", "\x8Erger", -2147483647 - 1));
  ViewerRun run = runViewerWith({"--json", "TOP-IBBS.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\n"
            "  \"file\": \"TOP-IBBS.DAT\",\n"
            "  \"kind\": \"topList\",\n"
            "  \"bytes\": 74,\n"
            "  \"records\": [\n"
            "    {\n"
            "      \"record\": 1,\n"
            "      \"leadText\": \"lead \\\"q\\\"\",\n"
            "      \"bbsName\": \"Board\\\\One\",\n"
            "      \"playerName\": \"\xC3\x84rger\",\n"
            "      \"score\": -2147483648\n"
            "    }\n"
            "  ],\n"
            "  \"trailingBytes\": 0,\n"
            "  \"error\": null\n"
            "}\n");
}

TEST(ScoreListViewTest, PacketsNameTheirNodeAndSerialAndZeroRecordsShowEmpty) {
  TempDir dir;
  // The second record is 74 zero bytes. It counts as a whole record and is listed with blank texts
  // and score 0 rather than skipped.
  writeFile("qri00012.007", scoreBytes("L", "B", "P", 7) + std::string(74, '\0'));
  ViewerRun run = runViewerWith({"qri00012.007"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "qri00012.007: a node's score packet for the co-ordinator, node 12, serial 007, 2 records\n"
            "  #  Lead text  BBS name  Player name  Score\n"
            "  -  ---------  --------  -----------  -----\n"
            "  1  L          B         P                7\n"
            "  2                                        0\n");
  // The name was given in lower case, but the prefix is reported in capitals. The node becomes a
  // number without leading zeros, while the serial stays a string to keep them.
  run = runViewerWith({"--json", "qri00012.007"});
  EXPECT_NE(run.out.find("\"packet\": {\n    \"prefix\": \"QRI\",\n    \"node\": 12,\n    \"serial\": \"007\"\n  }"),
            std::string::npos)
      << run.out;
}

TEST(ScoreListViewTest, RankedListsOfElevenRecordsNameTheHighScore) {
  TempDir dir;
  std::string ten;
  // Counting down puts the records in ranked order, from 1000 points to 100.
  for (int k = 10; k >= 1; --k) ten += scoreBytes("", "B", "P" + std::to_string(k), k * 100);
  const std::string note = "record 11 is the all-time high score";
  struct Case {
    const char* name;
    std::string bytes;
    bool noted;
  } cases[] = {
      {"TOP-IBBS.DAT", ten + scoreBytes("", "B", "Best", 5000), true},
      {"QRO00005.001", ten + scoreBytes("", "B", "Best", 5000), true},
      {"TOP-IBBS.DAT", ten, false},
      {"QUORBA.IBT", ten + scoreBytes("", "B", "Best", 5000), false},
  };
  for (const Case& c : cases) {
    writeFile(c.name, c.bytes);
    ViewerRun run = runViewerWith({c.name});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find(note) != std::string::npos, c.noted) << c.name << "\n" << run.out;
  }
}

// No records is a valid state for a list, so the status is 0 and the table header is left out.
TEST(ScoreListViewTest, EmptyListIsShownAsNoRecords) {
  TempDir dir;
  writeFile("QRB-IBBS.TMP", "");
  ViewerRun run = runViewerWith({"QRB-IBBS.TMP"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "QRB-IBBS.TMP: the working score list of an outbound run, 0 records\n");
  run = runViewerWith({"--json", "QRB-IBBS.TMP"});
  EXPECT_NE(run.out.find("\"records\": [],"), std::string::npos);
}

TEST(ScoreListViewTest, EveryByteValueInTextsGivesCleanUtf8) {
  TempDir dir;
  std::string list;
  // Four records start at 0, 70, 140 and 210 and hold 70 bytes each, which covers all 256 values.
  // The last one runs to 279, and the mask wraps 256 to 279 round to 0 to 23.
  for (int start = 0; start < 256; start += 70) {
    std::string text;
    for (int b = start; b < start + 70; ++b) text += static_cast<char>(b & 0xFF);
    // The 70 bytes fill the three text fields completely: 10, 25 and 35.
    list += scoreBytes(text.substr(0, 10), text.substr(10, 25), text.substr(35, 35), start);
  }
  writeFile("QUORBA.IBT", list);
  for (const char* mode : {"", "--json"}) {
    std::vector<std::string> args = {"QUORBA.IBT"};
    if (*mode) args.insert(args.begin(), mode);
    ViewerRun run = runViewerWith(args);
    EXPECT_EQ(run.status, 0) << mode;
    EXPECT_TRUE(cleanUtf8(run.out)) << mode << "\n" << run.out;
  }
  // NUL shows as a blank, 0x01 as its smiling face, 0xB0 as a light shade.
  ViewerRun run = runViewerWith({"QUORBA.IBT"});
  // Two of the three spaces separate the columns, and the third is the NUL that begins the lead
  // text.
  EXPECT_NE(run.out.find("  1   \xE2\x98\xBA"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\xE2\x96\x91"), std::string::npos);
}

}  // namespace
}  // namespace qrb::test
