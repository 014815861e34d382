/*
 * Each test writes a configuration record as QRB-IBBS.CFG into a temporary folder, runs the viewer
 * on it by its bare name and compares exit status, standard output and error text. The records
 * start from boardConfig and differ only in what a test sets, or are altered as raw bytes to get
 * contents a saved record would not have. Two outcomes with status 1 are kept apart: a file too
 * short for a record shows nothing, while a complete record with contradictory contents is shown
 * and then reported.
 */
#include <gtest/gtest.h>

#include "records/config_record.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

TEST(ConfigViewTest, ShowsEveryFieldWithFlagsAsTheSetupShowsThem) {
  TempDir dir;
  BoardSettings s;
  s.ownAddress = "2:250/10";
  s.coordinator = true;
  s.crash = true;
  // The text is stored in code page 437, where 0x8E is Ä; the table below expects the same letter
  // as the UTF-8 bytes C3 84.
  s.bbsName = "Hub \x8E";
  ConfigRecord c = boardConfig("B", s);
  c.setByte(config::reserved, 9);
  // The leading blank must survive into the view, which is why the table puts text values in
  // quotes.
  c.setText(config::logDirectory, " B/log");
  saveConfig(c);
  ViewerRun run = runViewerWith({"QRB-IBBS.CFG"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "QRB-IBBS.CFG: the configuration, co-ordinator 2:250/10\n"
            "  Offset  Letter  Field                 Value\n"
            "  ------  ------  --------------------  ------------\n"
            "       0  A       Your Network Address  \"2:250/10\"\n"
            "      35  B       Route To Address      \"1:234/1\"\n"
            "      70  C       QUORBA Path           \"B/game\"\n"
            "     130  D       IBBS Path             \"B/ibbs\"\n"
            "     190  E       Data Path             \"B/data\"\n"
            "     250  F       *.MSG Path            \"B/netmail\"\n"
            "     310  G       File Path             \"B/inbound\"\n"
            "     370  H       Logs Path             \" B/log\"\n"
            "     430  I       Attach Flag           CRASH\n"
            "     431          Reserved              9\n"
            "     432  J       Co Ordinator          YES\n"
            "     433          Zone                  2\n"
            "     435          Net                   250\n"
            "     437          Node                  10\n"
            "     439  K       Sysop Name            \"Test Sysop\"\n"
            "     472  L       BBS Name              \"Hub \xC3\x84\"\n");

  run = runViewerWith({"--json", "QRB-IBBS.CFG"});
  // Each piece spans whole neighbouring members with their line breaks, so their order is checked
  // too. A flag appears twice, as its word and as the stored byte.
  for (const char* member : {"\"attachFlag\": \"CRASH\",\n  \"attachFlagByte\": 5,\n  \"reserved\": 9,\n"
                             "  \"coordinator\": \"YES\",\n  \"coordinatorFlagByte\": 5,\n  \"zone\": 2,\n  \"net\": 250,\n"
                             "  \"node\": 10,\n",
                             "\"logDirectory\": \" B/log\",", "\"extraRecords\": 0,"}) {
    EXPECT_NE(run.out.find(member), std::string::npos) << member << "\n" << run.out;
  }
}

// Only the byte 5 switches a flag on. Zero is the plain off value, and another byte is shown as
// off with its number, so 7 in the co-ordinator flag gives "NO (byte 7)".
TEST(ConfigViewTest, FlagBytesOtherThanFiveShowAsOff) {
  TempDir dir;
  struct Case {
    unsigned char attach;
    unsigned char coordinator;
    const char* attachShown;
    const char* coordinatorShown;
  } cases[] = {
      {0, 0, "HOLD\n", "NO\n"},
      {5, 5, "CRASH\n", "YES\n"},
      {1, 7, "HOLD (byte 1)\n", "NO (byte 7)\n"},
      {255, 4, "HOLD (byte 255)\n", "NO (byte 4)\n"},
  };
  for (const Case& c : cases) {
    ConfigRecord r = boardConfig("B");
    r.setByte(config::attachFlag, c.attach);
    r.setByte(config::coordinatorFlag, c.coordinator);
    saveConfig(r);
    ViewerRun run = runViewerWith({"QRB-IBBS.CFG"});
    // The line end in the expected text matters: without it "HOLD" would also match "HOLD (byte
    // 1)".
    EXPECT_NE(run.out.find(std::string("Attach Flag           ") + c.attachShown), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("Co Ordinator          ") + c.coordinatorShown), std::string::npos) << run.out;
  }
}

TEST(ConfigViewTest, OnlyRecordOneIsShownAndAShortFileIsAnError) {
  TempDir dir;
  std::string record = boardConfig("B").bytes();
  // Two records of 506 bytes make 1012, so one is left over after the first.
  writeFile("QRB-IBBS.CFG", record + record);
  ViewerRun run = runViewerWith({"QRB-IBBS.CFG"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("  1 more record follows; only record 1 is read.\n"), std::string::npos);

  writeFile("QRB-IBBS.CFG", record.substr(0, 300));
  run = runViewerWith({"QRB-IBBS.CFG"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "qrb-view: QRB-IBBS.CFG: holds 300 bytes, the configuration record is 506 (run QRB-IBBS -SETUP to save one)\n");
}

// The own address twice, as typed and as numbers: a record in which they disagree (an
// editor that turned its NUL bytes into blanks, a text changed by hand), which a run
// refuses, is shown whole and reported.
TEST(ConfigViewTest, AnAddressThatDisagreesWithItsNumbersIsAnError) {
  TempDir dir;
  std::string bytes = boardConfig("B").bytes();
  // The blanks also land in the high bytes of the two-byte numbers, stored low byte first: node 5
  // is 05 00, becomes 05 20, and reads as 0x2005, which is 8197. In the same way zone 1 becomes
  // 8193 and net 234 becomes 8426.
  for (char& b : bytes) b = b == '\0' ? ' ' : b;
  writeFile("QRB-IBBS.CFG", bytes);
  ViewerRun run = runViewerWith({"QRB-IBBS.CFG"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("     437          Node                  8197\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "qrb-view: QRB-IBBS.CFG: Your Network Address (setup letter A) reads 1:234/5, but the numbers "
                     "stored with it are 8193:8426/8197\n");
}

}  // namespace
}  // namespace qrb::test
