// Packets missing in transit, as the log and the health report tell them: one row per
// way a board's serials can run, each arrival taken in by its own inbound run of the
// program, then the report of qrb-bulletin --health.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/program.h"
#include "records/packet_history.h"
#include "run/league/league_test_data.h"
#include "support/test_board.h"
#include "testing/fixed_clock.h"
#include "view/run_bulletin.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

struct Arrival {
  std::string name;
  std::string bytes;
};

struct TransitCase {
  const char* name;
  bool coordinator;
  std::vector<Arrival> arrivals;           // each one followed by an inbound run
  std::vector<std::string> missingLines;   // every "Missing In Transit" line of the log
  std::vector<std::string> otherLines;     // lines the log must hold as well
  std::string report;                      // what qrb-bulletin --health prints
  int daysLater = 0;                       // the report's day after that of the arrivals
};

std::string scores(const std::string& tag) { return boardList("Node Twelve", tag, 10); }
std::string forged(const std::string& tag) { return boardList("Night Owl", tag, 10); }
std::string list(const std::string& tag) { return scoreList(11, tag); }

const std::string kTwelve = "Missing In Transit: NODE TWELVE of 1:100/12 - packets ";

std::vector<TransitCase> cases() {
  const std::string twelve = "Node Twelve of 1:100/12: ";
  return {
      {"serials in order", true, {{"QRI00012.001", scores("a")}, {"QRI00012.002", scores("b")}}, {}, {}, ""},
      {"a gap", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.004", scores("b")}},
       {kTwelve + "002 to 003 never arrived"},
       {},
       twelve + "2 packets missing in the last 7 days\n"},
      {"one packet lost", true,
       {{"QRI00012.007", scores("a")}, {"QRI00012.009", scores("b")}},
       {kTwelve + "008 to 008 never arrived"},
       {},
       twelve + "1 packet missing in the last 7 days\n"},
      {"999 followed by 001", true, {{"QRI00012.999", scores("a")}, {"QRI00012.001", scores("b")}}, {}, {}, ""},
      {"a gap over the wrap", true,
       {{"QRI00012.998", scores("a")}, {"QRI00012.002", scores("b")}},
       {kTwelve + "999 to 001 never arrived"},
       {},
       twelve + "2 packets missing in the last 7 days\n"},
      {"a restart at 001", true,
       {{"QRI00012.500", scores("a")}, {"QRI00012.001", scores("b")}, {"QRI00012.003", scores("c")}},
       {kTwelve + "002 to 002 never arrived"},
       {},
       twelve + "1 packet missing in the last 7 days\n"},
      // A board that started again from 001 after serial 600 lost nothing: "601 to 999"
      // never were.
      {"a restart from 600 to 001", true,
       {{"QRI00012.600", scores("a")}, {"QRI00012.001", scores("b")}, {"QRI00012.002", scores("c")}},
       {},
       {},
       ""},
      // The gap bound: a serial up to 499 ahead of the newest is a gap, one 500 ahead a
      // board that started its serials again.
      {"a gap of 498", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.499", scores("b")}},
       {kTwelve + "002 to 498 never arrived"},
       {},
       twelve + "497 packets missing in the last 7 days\n"},
      {"a gap of 499", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.500", scores("b")}},
       {kTwelve + "002 to 499 never arrived"},
       {},
       twelve + "498 packets missing in the last 7 days\n"},
      {"a gap of 500 is a restart", true, {{"QRI00012.001", scores("a")}, {"QRI00012.501", scores("b")}}, {}, {}, ""},
      {"a serial far behind is a restart", true,
       {{"QRI00012.500", scores("a")}, {"QRI00012.200", scores("b")}, {"QRI00012.201", scores("c")}},
       {},
       {},
       ""},
      {"a late arrival is no longer missing", true,
       {{"QRI00012.001", scores("a")},
        {"QRI00012.004", scores("b")},
        {"QRI00012.003", scores("c")},
        {"QRI00012.005", scores("d")},
        {"QRI00012.002", scores("e")},
        {"QRI00012.006", scores("f")}},
       {kTwelve + "002 to 003 never arrived"},
       {"Filed Inbound File: QRI00012.003 - BBS NODE TWELVE, node 1:100/12, 10 records",
        "Filed Inbound File: QRI00012.002 - BBS NODE TWELVE, node 1:100/12, 10 records"},
       ""},
      {"a refused packet arrived", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.003", forged("b")}, {"QRI00012.004", scores("c")}},
       {kTwelve + "002 to 002 never arrived"},
       {"Refused Inbound File: QRI00012.003 - record 1 names BBS NIGHT OWL, not NODE TWELVE of node 1:100/12"},
       twelve + "1 packet missing, 1 refused in the last 7 days\n"},
      {"a late arrival is refused by the existing rules", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.003", scores("b")}, {"QRI00012.002", forged("c")},
        {"QRI00012.004", scores("d")}},
       {kTwelve + "002 to 002 never arrived"},
       {"Refused Inbound File: QRI00012.002 - record 1 names BBS NIGHT OWL, not NODE TWELVE of node 1:100/12"},
       twelve + "1 packet refused in the last 7 days\n"},
      {"a stale copy", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.002", scores("b")}, {"QRI00012.001", scores("a")},
        {"QRI00012.003", scores("c")}},
       {},
       {"Stale Inbound File: QRI00012.001 - same as the packet taken on 03-05-2000"},
       twelve + "1 packet stale in the last 7 days\n"},
      {"a board heard 6 days ago", true, {{"QRI00012.001", scores("a")}}, {}, {}, "", 6},
      {"a silent board", true,
       {{"QRI00012.001", scores("a")}, {"QRI00012.003", scores("b")}},
       {kTwelve + "002 to 002 never arrived"},
       {},
       twelve + "not heard for 7 days, last heard 2000-03-05\n",
       7},
      // The co-ordinator numbers the lists of all its nodes from one counter: a node of a
      // league of three boards sees its own lists two or three apart, and lost none.
      {"the co-ordinator's lists on a node, numbered for every node from one counter", false,
       {{"QRO00012.001", list("a")}, {"QRO00012.004", list("b")}, {"QRO00012.005", list("c")},
        {"QRO00012.105", list("d")}},
       {},
       {},
       ""},
      {"a node whose co-ordinator fell silent", false, {{"QRO00012.004", list("a")}}, {}, {},
       "CO-ORDINATOR of 1:100/1: not heard for 8 days, last heard 2000-03-05\n", 8},
  };
}

void makeBoard(const std::string& root, bool coordinator) {
  makeBoardFolders(root);
  BoardSettings s;
  s.ownAddress = coordinator ? "1:100/1" : "1:100/12";
  s.routeTo = "1:100/1";
  s.coordinator = coordinator;
  s.bbsName = coordinator ? "Hub Board" : "Node Twelve";
  saveConfig(boardConfig(root, s));
  if (coordinator) {
    writeFile("QRB-NODE.DAT", nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 12, "Node Twelve"}}));
    writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Top"));
  }
}

// What qrb-bulletin --health prints on the board of the current folder, `daysLater`
// days after the arrivals (5 March 2000).
std::string healthReport(int daysLater) {
  const std::unique_ptr<FileSystem> host = nativeFileSystem();
  FileSystem& files = *host;
  FixedClock clock(DateTime{2000, 3, 5 + daysLater, 9, 0, 0});
  std::ostringstream out, err;
  EXPECT_EQ(view::runBulletin({"--health"}, files, clock, out, err), view::kBulletinOk) << err.str();
  EXPECT_EQ(err.str(), "");
  return out.str();
}

std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) out.push_back(line);
  }
  return out;
}

TEST(MissingInTransitTest, EachWayOfTheSerialsIsLoggedOnceAndReportedByTheHealthReport) {
  for (const TransitCase& c : cases()) {
    TempDir dir;
    makeBoard(dir.path(), c.coordinator);
    TestPlatform p;
    for (const Arrival& arrival : c.arrivals) {
      const std::string path = dir.path() + "/inbound/" + arrival.name;
      writeFile(path, arrival.bytes);
      fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
      ASSERT_EQ(p.run({"-IBBSIN"}), kExitOk) << c.name << ": " << arrival.name;
      ASSERT_FALSE(fileExists(path)) << c.name << ": " << arrival.name << " was not taken in";
    }
    const std::vector<std::string> logged = logMessagesOf(readFile(dir.path() + "/log/QRB-IBBS.LOG"));
    EXPECT_EQ(linesStarting(logged, "Missing In Transit: "), c.missingLines) << c.name;
    for (const std::string& line : c.otherLines) {
      EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end()) << c.name << ": no " << line;
    }
    EXPECT_EQ(healthReport(c.daysLater), c.report) << c.name;
  }
}

// What the late arrival of the middle one of three missing serials leaves counted.
TEST(MissingInTransitTest, ALateArrivalSplitsItsRangeAndTheHistoryKeepsTheRest) {
  TempDir dir;
  makeBoard(dir.path(), true);
  TestPlatform p;
  for (const char* name : {"QRI00012.001", "QRI00012.005", "QRI00012.003"}) {
    writeFile(dir.path() + "/inbound/" + name, scores(name));
    ASSERT_EQ(p.run({"-IBBSIN"}), kExitOk) << name;
  }
  const PacketHistory history = parsePacketHistory(readFile("QRB-DUPE.DAT"));
  ASSERT_FALSE(history.damaged);
  EXPECT_EQ(history.version, 4);
  std::vector<std::string> missing;
  std::vector<std::string> late;
  for (const TakenPacket& entry : history.entries) {
    if (entry.event == kEntryMissing) missing.push_back(entry.serialText() + "+" + std::to_string(entry.count));
    if (entry.event == kEntryTaken && entry.count == 1) late.push_back(entry.serialText());
  }
  EXPECT_EQ(missing, (std::vector<std::string>{"002+1", "004+1"}));
  EXPECT_EQ(late, std::vector<std::string>{"003"});
}

}  // namespace
}  // namespace qrb::test
