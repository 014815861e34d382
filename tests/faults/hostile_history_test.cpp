// The packet history as a wrong clock, a shared node number or a league's numbering
// shapes it: one row per way, each arrival taken in by its own inbound run of the
// program under the clock the row gives, then the report of qrb-bulletin --health.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "app/program.h"
#include "records/board_files.h"
#include "records/league_records.h"
#include "records/packet_history.h"
#include "run/league/league_test_data.h"
#include "support/test_board.h"
#include "testing/fixed_clock.h"
#include "view/run_bulletin.h"

namespace qrb::test {
namespace {

// The days are counted from 5 March 2000, the test platform's day.
DateTime dayAfter(int days) {
  using namespace std::chrono;
  const year_month_day date{sys_days{year{2000} / March / 5} + std::chrono::days{days}};
  return DateTime{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())), 9, 0, 0};
}

struct Arrival {
  int day;  // the day of the run's clock
  std::string name;
  std::string bytes;
};

struct HistoryRow {
  const char* attack;
  bool coordinator;
  std::vector<NodeRecord> nodes;         // a co-ordinator's node list
  std::function<void()> prepare;         // more files of the board, in its folder
  std::vector<Arrival> arrivals;         // each taken in by an inbound run on its day
  std::vector<std::string> missingLines; // every "Missing In Transit" line of the log
  std::vector<std::string> otherLines;   // lines the log must hold as well
  int reportDay = 0;
  std::string report;                    // what qrb-bulletin --health prints, status 0
};

const std::vector<NodeRecord> kLeague = {{1, 100, 1, "Hub Board"}, {1, 100, 2, "Node Two"}, {1, 100, 3, "Node Three"}};
// Two boards of node number 2, in nets 100 and 200.
const std::vector<NodeRecord> kTwoTwos = {{1, 100, 1, "Hub Board"}, {1, 100, 2, "Night Owl BBS"},
                                          {1, 200, 2, "Second Two"}, {1, 100, 3, "Node Three"}};

std::string two(const std::string& tag) { return boardList("Node Two", tag, 10); }
std::string three(const std::string& tag) { return boardList("Node Three", tag, 10); }

// A node's history as version 3 wrote it: a list taken today after six serials of other
// nodes' lists counted missing.
std::string nodeVersion3History() {
  TakenPacket missing;
  missing.node = 2;
  missing.kind = 'O';
  missing.event = kEntryMissing;
  missing.setSerial("005");
  missing.year = 2000;
  missing.month = 3;
  missing.day = 5;
  missing.count = 6;
  TakenPacket taken = missing;
  taken.event = kEntryTaken;
  taken.setSerial("011");
  taken.count = 0;
  taken.hash = 0x77;
  return "QRB-DUPE" + std::string("\x03\x00\x18\x00", 4) + std::string(12, '\0') + missing.toBytes().substr(0, 24) +
         taken.toBytes().substr(0, 24);
}

std::vector<HistoryRow> rows() {
  return {
      // The co-ordinator took node 2's packet once with its clock 400 days fast; the clock
      // was put right and node 2 fell silent, node 3 did not. The first run under the
      // right clock dates the entry of the year to come as its own day, so that ten
      // days on node 2 is named.
      {"one run under a clock 400 days fast", true, kLeague, {},
       {{400, "QRI00002.001", two("a")}, {0, "QRI00003.001", three("a")}, {10, "QRI00003.002", three("b")}},
       {},
       {"Packet History Redated: 1 entry dated after this host's clock, now dated 03-05-2000"},
       10,
       "Node Two of 1:100/2: not heard for 10 days, last heard 2000-03-05\n"},
      // No run under the right clock has read the history yet: the report names the
      // boards whose last date is still to come.
      {"a report before any run under the right clock", true, kLeague, {},
       {{400, "QRI00002.001", two("a")}, {400, "QRI00003.001", three("a")}},
       {},
       {},
       10,
       "Node Two of 1:100/2: last heard dated 2001-04-09, after this host's clock\n"
       "Node Three of 1:100/3: last heard dated 2001-04-09, after this host's clock\n"},
      // Night Owl's serials are not Second Two's: no gap is made of them, and Second Two,
      // silent for ten days while Night Owl sends, is named.
      {"two boards of one node number in two nets", true, kTwoTwos, {},
       {{0, "QRI00002.001", boardList("Second Two", "s", 10)},
        {0, "QRI00002.005", boardList("Night Owl BBS", "a", 10)},
        {0, "QRI00003.001", three("a")},
        {10, "QRI00002.006", boardList("Night Owl BBS", "b", 10)},
        {10, "QRI00003.002", three("b")}},
       {},
       {"Filed Inbound File: QRI00002.001 - BBS SECOND TWO, node 1:200/2, 10 records"},
       10,
       "Second Two of 1:200/2: not heard for 10 days, last heard 2000-03-05\n"},
      // A node that sent packets and never got a list: the report says so, with no list.
      {"a node that sent and was never answered", false, {},
       [] { writeFile(kPacketSerialName, std::string("\x05\x00", 2)); },
       {},
       {},
       {},
       3,
       "CO-ORDINATOR of 1:100/1: never heard\n"},
      {"a node that never sent and has no list", false, {}, {}, {}, {}, {}, 3, ""},
      // What an earlier version counted missing of a node's lists was never lost.
      {"a node's history that counted its co-ordinator's serials", false, {},
       [] {
         writeFile("QRB-DUPE.DAT", nodeVersion3History());
         writeFile("game/TOP-IBBS.DAT", scoreList(11, "Top"));
       },
       {},
       {},
       {},
       0,
       ""},
  };
}

void makeBoard(const HistoryRow& row) {
  makeBoardFolders(".");
  BoardSettings s;
  s.ownAddress = row.coordinator ? "1:100/1" : "1:100/2";
  s.routeTo = "1:100/1";
  s.coordinator = row.coordinator;
  s.bbsName = row.coordinator ? "Hub Board" : "Node Two";
  saveConfig(boardConfig(".", s));
  if (row.coordinator) {
    writeFile("QRB-NODE.DAT", nodeList(row.nodes));
    writeFile("game/TOP-IBBS.DAT", scoreList(11, "Top"));
  }
  if (row.prepare) row.prepare();
}

std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) out.push_back(line);
  }
  return out;
}

TEST(HostileHistoryTest, NoClockNumberOrNumberingHidesASilentBoardOrMakesAFalseLine) {
  for (const HistoryRow& row : rows()) {
    TempDir dir;
    makeBoard(row);
    TestPlatform p;
    for (const Arrival& arrival : row.arrivals) {
      writeFile("inbound/" + arrival.name, arrival.bytes);
      p.clock.set(dayAfter(arrival.day));
      ASSERT_EQ(p.run({"-IBBSIN"}), kExitOk) << row.attack << ": " << arrival.name << ": " << p.screen.line(2);
      ASSERT_FALSE(fileExists("inbound/" + arrival.name)) << row.attack << ": " << arrival.name << " was not taken";
    }
    const std::string log = fileExists("log/QRB-IBBS.LOG") ? readFile("log/QRB-IBBS.LOG") : "";
    const std::vector<std::string> logged = logMessagesOf(log);
    EXPECT_EQ(linesStarting(logged, "Missing In Transit: "), row.missingLines) << row.attack;
    for (const std::string& line : row.otherLines) {
      EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end()) << row.attack << ": no " << line;
    }

    const std::unique_ptr<FileSystem> host = nativeFileSystem();

    FileSystem& files = *host;
    FixedClock clock(dayAfter(row.reportDay));
    std::ostringstream out, err;
    EXPECT_EQ(view::runBulletin({"--health"}, files, clock, out, err), view::kBulletinOk) << row.attack << err.str();
    EXPECT_EQ(err.str(), "") << row.attack;
    EXPECT_EQ(out.str(), row.report) << row.attack;
  }
}

}  // namespace
}  // namespace qrb::test
