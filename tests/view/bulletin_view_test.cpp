// qrb-view LEAGUE.ANS, LEAGUE.ASC: a bulletin's SAUCE record (title, author, group,
// date, width, lines, flags) and its text as a caller reads it, the colour sequences
// left out, so that the sysop sees what a BBS shows without the terminal obeying it.
#include <gtest/gtest.h>

#include "support/test_board.h"
#include "support/view_run.h"
#include "view/sauce_record.h"

namespace qrb::test {
namespace {

std::string bulletin(const std::string& art, size_t lines) {
  view::SauceFields fields;
  fields.title = "League of net 100";
  fields.author = "qrb-ibbs " QRB_VERSION;
  fields.group = "Night Owl BBS";
  fields.date = DateTime{2026, 12, 21};
  fields.lines = static_cast<uint16_t>(lines);
  return view::withSauce(art, fields);
}

TEST(BulletinViewTest, ShowsTheSauceRecordAndTheTextWithoutColourSequences) {
  TempDir dir;
  writeFile("LEAGUE.ANS", bulletin("\x1b[0;1;33m  League\x1b[0m\r\n\x1b[36m1 Mara \x8E\x1b[0m\r\n", 2));
  ViewerRun run = runViewerWith({"LEAGUE.ANS"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "LEAGUE.ANS: a bulletin, \"League of net 100\", 2 lines\n"
            "  SAUCE field  Value\n"
            "  -----------  -------------------\n"
            "  Title        \"League of net 100\"\n"
            "  Author       \"qrb-ibbs " QRB_VERSION "\"\n"
            "  Group        \"Night Owl BBS\"\n"
            "  Date         2026-12-21\n"
            "  Type         ANSI\n"
            "  Width        80\n"
            "  Lines        2\n"
            "  Flags        0 (iCE colour off)\n"
            "  Font         \"IBM VGA\"\n"
            "  File size    42\n"
            "\n"
            "    League\n"
            "  1 Mara Ä\n");
  ViewerRun json = runViewerWith({"--json", "LEAGUE.ANS"});
  EXPECT_EQ(json.status, 0);
  for (const char* part : {"\"kind\": \"bulletin\"", "\"title\": \"League of net 100\"", "\"date\": \"2026-12-21\"",
                           "\"width\": 80", "\"lines\": 2", "\"iceColour\": false", "\"  League\"", "\"1 Mara Ä\"",
                           "\"error\": null"}) {
    EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;
  }
}

// One row per bulletin that is not as qrb-bulletin wrote it.
TEST(BulletinViewTest, ABulletinWhoseRecordDisagreesWithItsTextIsAnError) {
  const std::string whole = bulletin("League\r\n", 1);
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    std::string error;
    std::string summary;
  } cases[] = {
      {"as written", whole, 0, "", "\"League of net 100\", 1 line"},
      {"written on after the record", "More\r\n" + whole, 1,
       "its SAUCE record gives 8 bytes of text, the file holds 14 before its end-of-file byte", ""},
      {"no end-of-file byte before the record", whole.substr(0, 8) + whole.substr(9), 1,
       "its SAUCE record gives 8 bytes of text, the file holds 8 and no end-of-file byte", ""},
      // The ASCII form of a hand-made bulletin may carry none.
      {"no SAUCE record", "League\r\n", 0, "", "1 line, no SAUCE record"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile("league.asc", c.bytes);
    ViewerRun run = runViewerWith({"league.asc"});
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, c.error.empty() ? "" : "qrb-view: league.asc: " + c.error + "\n") << c.what;
    if (!c.summary.empty()) {
      EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "league.asc: a bulletin, " + c.summary) << c.what;
    }
  }
}

// Escape bytes that do not start a colour sequence, and every other control byte, are
// shown as ^[ and the like: nothing reaches the terminal raw.
TEST(BulletinViewTest, OtherControlBytesAreShownNotSent) {
  TempDir dir;
  writeFile("EVIL.ANS", bulletin("\x1b]0;title\x07\x1b" "c\x1b[2Jgone\x08\r\n", 1));
  ViewerRun run = runViewerWith({"EVIL.ANS"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cleanUtf8(run.out)) << run.out;
  EXPECT_NE(run.out.find("  ^[]0;title^G^[cgone^H\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qrb::test
