// qrb-bulletin --health on a co-ordinator's files: the days it counts, its data form,
// and what it does when it cannot tell.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "records/league_records.h"
#include "records/packet_history.h"
#include "records/score_record.h"
#include "support/test_board.h"
#include "testing/fixed_clock.h"
#include "view/run_bulletin.h"

namespace qrb::test {
namespace {

using namespace qrb::view;

// What one call left behind. The status starts at -1, which is none of the results the tests
// expect (0, 1 or 2).
struct HealthRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the report inside the test process on the real file system, with both output streams caught
// as text. The clock stands at 21 December 2026, so an entry's age in days is 21 minus its day:
// day 18 is 3 days old. A League must be in scope first, since the report reads its files.
HealthRun health(const std::vector<std::string>& arguments) {
  const std::unique_ptr<FileSystem> host = nativeFileSystem();
  FileSystem& files = *host;
  FixedClock clock(DateTime{2026, 12, 21, 4, 5, 9});
  std::ostringstream out, err;
  HealthRun run;
  run.status = runBulletin(arguments, files, clock, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Makes one history entry for a board of net 1:100, dated in December 2026. The count matters for
// missing packets, where one entry stands for several; kind, time and hash keep their defaults
// because these reports do not show them.
TakenPacket entry(int16_t node, char event, int day, int count = 0) {
  TakenPacket e;
  e.setBoard({1, 100, node});
  e.event = event;
  e.setSerial("001");
  e.year = 2026;
  e.month = 12;
  e.day = static_cast<uint8_t>(day);
  e.count = static_cast<uint16_t>(count);
  return e;
}

// The co-ordinator 1:100/1 of nodes 2 (Night Owl BBS) and 3 (Copper Wire).
struct League {
  // A member is built before the constructor body runs, so the folder is there when the files are
  // written. It lasts as long as the League, which a test must therefore keep until its last call
  // of health.
  TempDir dir;
  League() {
    makeBoardFolders(".");
    BoardSettings s;
    s.coordinator = true;
    s.ownAddress = "1:100/1";
    s.bbsName = "Quorba Central";
    saveConfig(boardConfig(".", s));
    writeFile("game/TOP-IBBS.DAT", std::string(11 * kScoreRecordLength, '\0'));
    // The co-ordinator's own node 1 is in the list as well. It has no history in these tests and
    // would be reported as unheard if the report did not leave it out.
    writeFile("QRB-NODE.DAT", NodeRecord{1, 100, 1, "Quorba Central"}.toBytes() +
                                  NodeRecord{1, 100, 2, "Night Owl BBS"}.toBytes() +
                                  NodeRecord{1, 100, 3, "Copper Wire"}.toBytes());
  }
  // Writes the complete history file from these entries, so a test passes all of them in one call.
  void history(const std::vector<TakenPacket>& entries) { writeFile("QRB-DUPE.DAT", packetHistoryBytes(entries)); }
};

TEST(LeagueHealthTest, TheSilentDaysBoundWhatIsCountedAndTheOwnBoardIsNeverNamed) {
  League league;
  // Node 2: heard today, a gap found 3 days ago and a refusal 10 days ago; node 3: heard
  // 10 days ago, the day of a stale copy.
  league.history({entry(2, kEntryRefused, 11), entry(2, kEntryMissing, 18, 4), entry(2, kEntryTaken, 21),
                  entry(3, kEntryStale, 11), entry(3, kEntryTaken, 11)});
  // An entry counts while its age is less than the silent days. With 3, the gap of day 18 is
  // exactly 3 days old and drops out; with 11, the entries of day 11 are 10 days old and come in,
  // and node 3 is no longer silent. The 4 missing packets come from the count of a single entry,
  // while a refusal or a stale copy adds one. Both ways to write the option are used, and 3650 is
  // the highest value tried that is accepted.
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"--health"},
       "Night Owl BBS of 1:100/2: 4 packets missing in the last 7 days\n"
       "Copper Wire of 1:100/3: not heard for 10 days, last heard 2026-12-11\n"},
      {{"--health", "--silent-days", "3"}, "Copper Wire of 1:100/3: not heard for 10 days, last heard 2026-12-11\n"},
      {{"--health", "--silent-days=11"},
       "Night Owl BBS of 1:100/2: 4 packets missing, 1 refused in the last 11 days\n"
       "Copper Wire of 1:100/3: 1 packet stale in the last 11 days\n"},
      {{"--health", "--silent-days", "3650"},
       "Night Owl BBS of 1:100/2: 4 packets missing, 1 refused in the last 3650 days\n"
       "Copper Wire of 1:100/3: 1 packet stale in the last 3650 days\n"},
  };
  for (const Case& c : cases) {
    const HealthRun run = health(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments.back();
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
    EXPECT_EQ(run.err, "") << c.arguments.back();
  }
}

TEST(LeagueHealthTest, JsonGivesTheSameBoardsAsData) {
  League league;
  // Node 2 was heard today but had a packet refused, so it is listed without being silent. Node 3
  // has no entry at all, which gives a null date together with silent true.
  league.history({entry(2, kEntryTaken, 21), entry(2, kEntryRefused, 21)});
  const HealthRun run = health({"--health", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\n"
            "  \"date\": \"2026-12-21\",\n"
            "  \"silentDays\": 7,\n"
            "  \"boards\": [\n"
            "    {\n"
            "      \"board\": \"Night Owl BBS\",\n"
            "      \"address\": \"1:100/2\",\n"
            "      \"lastHeard\": \"2026-12-21\",\n"
            "      \"heardAfterClock\": false,\n"
            "      \"silent\": false,\n"
            "      \"missing\": 0,\n"
            "      \"refused\": 1,\n"
            "      \"stale\": 0,\n"
            "      \"unsigned\": 0,\n"
            "      \"badlySigned\": 0\n"
            "    },\n"
            "    {\n"
            "      \"board\": \"Copper Wire\",\n"
            "      \"address\": \"1:100/3\",\n"
            "      \"lastHeard\": null,\n"
            "      \"heardAfterClock\": false,\n"
            "      \"silent\": true,\n"
            "      \"missing\": 0,\n"
            "      \"refused\": 0,\n"
            "      \"stale\": 0,\n"
            "      \"unsigned\": 0,\n"
            "      \"badlySigned\": 0\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

// A board last heard on a date after the report's (a run's clock ran ahead) counts as
// heard today at the latest: it is named with that date, not as silent.
TEST(LeagueHealthTest, ADateAfterTheClockIsNamedAndIsNoProofOfLife) {
  League league;
  // entry() fixes year and month, so both are replaced afterwards to get 7 February 2028. Node 3
  // is heard today and has nothing to report, which leaves exactly one line of output.
  TakenPacket ahead = entry(2, kEntryTaken, 7);
  ahead.year = 2028;
  ahead.month = 2;
  league.history({ahead, entry(3, kEntryTaken, 21)});
  EXPECT_EQ(health({"--health"}).out, "Night Owl BBS of 1:100/2: last heard dated 2028-02-07, after this host's clock\n");
  const std::string json = health({"--health", "--json"}).out;
  for (const char* member : {"\"lastHeard\": \"2028-02-07\"", "\"heardAfterClock\": true", "\"silent\": false"}) {
    EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;
  }
}

TEST(LeagueHealthTest, AHealthyLeagueIsQuietAndAnUnreadableOneFails) {
  League league;
  // Day 15 is 6 days before the clock, still inside the default of 7, so neither board has
  // anything to report.
  league.history({entry(2, kEntryTaken, 21), entry(3, kEntryTaken, 15)});
  HealthRun run = health({"--health"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Data output is a complete document even with nothing to report, so a reader of it gets an
  // empty array and not an empty stream.
  EXPECT_EQ(health({"--health", "--json"}).out,
            "{\n  \"date\": \"2026-12-21\",\n  \"silentDays\": 7,\n  \"boards\": []\n}\n");

  // No history: no packet was ever taken, so every board is unheard.
  std::filesystem::remove("QRB-DUPE.DAT");
  EXPECT_EQ(health({"--health"}).out, "Night Owl BBS of 1:100/2: never heard\nCopper Wire of 1:100/3: never heard\n");

  // A damaged history cannot tell: status 1 and one line naming it, nothing on stdout.
  writeFile("QRB-DUPE.DAT", "QRB-DUPX" + std::string(16, '\0'));
  // The file has 24 bytes, so it is not merely a stub; its opening characters are what do not
  // match.
  run = health({"--health"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "qrb-bulletin: damaged: " + league.dir.path() + "/QRB-DUPE.DAT: not a history of taken packets\n");
  std::filesystem::remove("QRB-DUPE.DAT");
  std::filesystem::remove("QRB-IBBS.CFG");
  // The damaged history is removed first, because a missing one is a valid state, as shown above.
  // That leaves the missing configuration as the cause of status 1.
  EXPECT_EQ(health({"--health"}).status, 1);
}

// The league is in good order, so only the arguments can cause the failure, and status 2 separates
// this from the status 1 of unreadable files. The rows cover values just outside the range (0 and
// 3651), a number with a letter after it, a negative one, --json without --health, --health
// combined with another output, and --health given a value.
TEST(LeagueHealthTest, WrongHealthOptionsGiveUsageAndTwo) {
  League league;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--health", "--silent-days", "0"}, {"--health", "--silent-days", "3651"},
        {"--health", "--silent-days", "7d"}, {"--health", "--silent-days", "-1"}, {"--json"},
        {"--health", "--ascii", "out.txt"}, {"--health=yes"}}) {
    const HealthRun run = health(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_EQ(run.out, "") << arguments.back();
    EXPECT_NE(run.err.find("Usage: qrb-bulletin"), std::string::npos) << arguments.back();
  }
}

}  // namespace
}  // namespace qrb::test
