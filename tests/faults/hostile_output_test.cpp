// Control bytes on their way to a terminal, one attack a row: names in packets and in
// the league files a co-ordinator forwards, and names and paths the viewer and the
// bulletin maker print. Each row runs the built programs, bounded in time, with a good
// packet behind the attack where there is a packet, and checks that no control byte
// reaches a caller or a sysop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "records/high_score_record.h"
#include "run/league/league_test_data.h"
#include "support/bounded_run.h"
#include "support/hostile_board.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

const std::string kScreenClear = "\x1b[2J\x1b]0;PWN\x07";  // clears the screen and retitles the window
const std::string kForgedLine = "X\r\n>Y\x7f";             // a new line, and a DEL
const std::string kCsi = "\xC2\x9B" "1m";                   // the C1 control CSI, as UTF-8

// The co-ordinator 1:100/1 with nodes 2 and 3, or node 1:100/2 of it, in `root`.
void makeBoard(const std::string& root, bool coordinator) {
  makeHostileBoard(root, coordinator);
  if (coordinator) {
    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "H", 2, 10));
  }
}

BoundedResult run(const std::string& root, std::vector<std::string> arguments, std::string program = {},
                  std::vector<std::string> environment = {}) {
  BoundedRun r{root, std::move(arguments), "\n"};
  r.program = std::move(program);
  r.environment = std::move(environment);
  return runBounded(r, 20);
}

// A control (C0 but the line end, DEL, a C1 control written as UTF-8) anywhere in a text
// for a terminal.
bool holdsControlBytes(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

// A control byte in the BBS or player name of any record of a list.
bool namesHoldControlBytes(const std::string& records) {
  for (size_t at = 0; at + kScoreRecordLength <= records.size(); at += kScoreRecordLength) {
    for (size_t i = at + 10; i < at + 70; ++i) {
      const auto c = static_cast<unsigned char>(records[i]);
      if ((c >= 0x01 && c < 0x20) || c == 0x7F) return true;
    }
  }
  return false;
}

// The ten records of node 2 with control bytes in two player names and one NUL-padded.
std::string nodeTwoWithControlBytes() {
  std::string list = boardList("Node Two", "T", 10, 5000);  // high enough to be ranked
  list.replace(35, 35, blankPadded(kScreenClear, 35));
  list.replace(74 + 35, 35, blankPadded(kForgedLine, 35));
  list.replace(2 * 74 + 35, 35, "Nul padded" + std::string(25, '\0'));
  return list;
}
// The same as they must be filed and forwarded.
std::string nodeTwoCleaned() {
  std::string list = boardList("Node Two", "T", 10, 5000);  // high enough to be ranked
  list.replace(35, 35, blankPadded("?[2J?]0;PWN?", 35));
  list.replace(74 + 35, 35, blankPadded("X?" "?>Y?", 35));
  list.replace(2 * 74 + 35, 35, "Nul padded" + std::string(25, '\0'));
  return list;
}

// Every QRO packet the co-ordinator sent, joined.
std::string sentLists(const std::string& root) {
  std::string all;
  for (const std::string& name : listNames(root + "/data"))
    if (name.rfind("QRO", 0) == 0) all += readFile(root + "/data/" + name);
  return all;
}

struct Attack {
  const char* name;
  bool coordinator;
  std::function<void(const std::string& root)> plant;
  std::function<void(const std::string& root, const std::string& row)> runAndCheck;
};

std::vector<Attack> attacks() {
  std::vector<Attack> rows;

  rows.push_back({"a screen clear and a forged line in player names of a node's packet", true,
                  [](const std::string& root) {
                    writeFile(root + "/inbound/QRI00002.001", nodeTwoWithControlBytes());
                    writeFile(root + "/inbound/QRI00003.001", boardList("Node Three", "R", 10));
                  },
                  [](const std::string& root, const std::string& row) {
                    ASSERT_EQ(run(root, {"-IBBSIN"}).status, 0) << row;
                    const std::string league = readFile(root + "/QRB-IBBS.DAT");
                    EXPECT_FALSE(namesHoldControlBytes(league)) << row;
                    EXPECT_NE(league.find(nodeTwoCleaned()), std::string::npos) << row << ": filed as cleaned";
                    EXPECT_NE(league.find(boardList("Node Three", "R", 10)), std::string::npos) << row;
                    ASSERT_EQ(run(root, {"-IBBSOUT"}).status, 0) << row;
                    const std::string sent = sentLists(root);
                    EXPECT_EQ(sent.size(), 2u * 11 * 74) << row;
                    EXPECT_FALSE(namesHoldControlBytes(sent)) << row;
                    EXPECT_NE(sent.find("?[2J?]0;PWN?"), std::string::npos) << row;
                    EXPECT_FALSE(namesHoldControlBytes(readFile(root + "/game/TOP-IBBS.DAT"))) << row;
                  }});

  rows.push_back({"control bytes in a league database and high score kept by an earlier version", true,
                  [](const std::string& root) {
                    writeFile(root + "/QRB-IBBS.IDX", blankPadded("NODE TWO", 25));
                    writeFile(root + "/QRB-IBBS.DAT", nodeTwoWithControlBytes());
                    writeFile(root + "/QRB-IBBS.GHS",
                              highScoreBytes(blankPadded("Node\x1b[5mTwo", 25), blankPadded(kScreenClear, 35), 99999));
                  },
                  [](const std::string& root, const std::string& row) {
                    ASSERT_EQ(run(root, {"-IBBSOUT"}).status, 0) << row;
                    const std::string sent = sentLists(root);
                    EXPECT_EQ(sent.size(), 2u * 11 * 74) << row;
                    EXPECT_FALSE(namesHoldControlBytes(sent)) << row;
                    EXPECT_NE(sent.find(blankPadded("Node?[5mTwo", 25) + blankPadded("?[2J?]0;PWN?", 35)), std::string::npos)
                        << row << ": the high score is sent cleaned";
                    EXPECT_FALSE(namesHoldControlBytes(readFile(root + "/game/TOP-IBBS.DAT"))) << row;
                  }});

  rows.push_back({"a league list with control bytes in names, an all-zero record and NUL padding, at a node", false,
                  [](const std::string& root) {
                    std::string list = nodeTwoWithControlBytes();
                    list.replace(10, 25, blankPadded("Hub\x1b[31mBoard", 25));
                    list.replace(3 * 74, 74, std::string(74, '\0'));
                    writeFile(root + "/inbound/QRO00002.001", list);
                  },
                  [](const std::string& root, const std::string& row) {
                    ASSERT_EQ(run(root, {"-IBBSIN"}).status, 0) << row;
                    std::string expected = nodeTwoCleaned();
                    expected.replace(10, 25, blankPadded("Hub?[31mBoard", 25));
                    expected.replace(3 * 74, 74, std::string(74, '\0'));
                    EXPECT_EQ(readFile(root + "/game/TOP-IBBS.DAT"), expected) << row;
                  }});

#ifdef QRB_VIEW_BINARY
  rows.push_back({"qrb-view given a file named with a window title and a screen clear, in UTF-8", false,
                  [](const std::string& root) { writeFile(root + "/a" + kScreenClear + kCsi + ".MSG", std::string(200, 'x')); },
                  [](const std::string& root, const std::string& row) {
                    for (const char* charset : {"QRB_CHARSET=utf-8", "QRB_CHARSET=ascii", "QRB_CHARSET=cp437"}) {
                      BoundedResult shown = run(root, {"a" + kScreenClear + kCsi + ".MSG"}, QRB_VIEW_BINARY, {charset});
                      EXPECT_NE(shown.output.find("a?[2J?]0;PWN??1m.MSG: "), std::string::npos)
                          << row << ", " << charset << ": " << shown.output;
                      EXPECT_FALSE(holdsControlBytes(shown.output)) << row << ", " << charset;
                      EXPECT_FALSE(holdsControlBytes(shown.errors)) << row << ", " << charset;
                    }
                  }});
#endif

#ifdef QRB_BULLETIN_BINARY
  rows.push_back({"qrb-bulletin -C naming a folder with a window title and a screen clear", false,
                  [](const std::string& root) { makeDirs(root + "/b" + kScreenClear); },
                  [](const std::string& root, const std::string& row) {
                    for (const char* charset : {"QRB_CHARSET=utf-8", "QRB_CHARSET=ascii"}) {
                      BoundedResult made = run(root, {"-C", "b" + kScreenClear}, QRB_BULLETIN_BINARY, {charset});
                      EXPECT_EQ(made.status, 1) << row;
                      EXPECT_NE(made.errors.find("b?[2J?]0;PWN?/QRB-IBBS.CFG not found"), std::string::npos)
                          << row << ": " << made.errors;
                      EXPECT_FALSE(holdsControlBytes(made.errors)) << row << ", " << charset;
                    }
                  }});
#endif
  return rows;
}

TEST(HostileOutputTest, NoControlByteOfANameOrPathReachesACallerOrASysop) {
  for (const Attack& attack : attacks()) {
    runHostileRow(attack.name, [&attack](const std::string& root) {
      makeBoard(root, attack.coordinator);
      attack.plant(root);
      attack.runAndCheck(root, attack.name);
    });
  }
}

}  // namespace
}  // namespace qrb::test
