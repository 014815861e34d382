// The inbound folder as an attacker fills it: one row per attack, each run through the
// built program, bounded in time. Every row also plants a good packet behind the attack,
// which must be taken in the same run: one bad packet never stops a board.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

#include "records/kept_history.h"
#include "records/serial_rule.h"
#include "run/league/league_test_data.h"
#include "support/bounded_run.h"
#include "support/hostile_board.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // its shadow memory needs far more than 2 GB
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr long long kTwoGigabytes = 2LL << 30;

// The co-ordinator 1:100/1 with nodes 2 and 3, or node 1:100/2 of it.
void makeBoard(const std::string& root, bool coordinator) {
  makeHostileBoard(root, coordinator);
  if (!coordinator) writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
}

// Files that arrive one after another, so that the listing shows them in this order.
void arrive(const std::string& path, const std::string& bytes) {
  static time_t t = std::time(nullptr) - 3600;
  writeFile(path, bytes);
  timespec times[2] = {{++t, 0}, {t, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void sparseFile(const std::string& path, off_t size) {
  writeFile(path, "");
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

bool isLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The date `days` days before today as YYYY-MM-DD (after it for a negative count).
std::string daysAgo(int days) {
  std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
  std::tm local{};
  ::localtime_r(&then, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The history's layout by its header: the record length at bytes 10-11 (16 in version 1,
// 24 in version 2); the year (2 bytes), month and day of a record at 4 or 8.
size_t recordLengthOf(const std::string& history) {
  return static_cast<unsigned char>(history[10]) | static_cast<unsigned char>(history[11]) << 8;
}

// Gives every entry of the history at `path` the date YYYY-MM-DD, as a clock that moved
// would have written it.
void redateHistory(const std::string& path, const std::string& date) {
  std::string history = readFile(path);
  ASSERT_GE(history.size(), 16u) << path;
  const size_t length = recordLengthOf(history);
  const size_t at = length == 16 ? 4 : 8;
  const int year = std::stoi(date.substr(0, 4));
  for (size_t r = length; r + length <= history.size(); r += length) {
    history[r + at] = static_cast<char>(year & 0xFF);
    history[r + at + 1] = static_cast<char>(year >> 8);
    history[r + at + 2] = static_cast<char>(std::stoi(date.substr(5, 2)));
    history[r + at + 3] = static_cast<char>(std::stoi(date.substr(8, 2)));
  }
  writeFile(path, history);
}

// The number of entries of the history at `path`; none when it is no regular file (which
// is never opened here: a FIFO would wait for a writer).
size_t historyEntries(const std::string& path) {
  if (!fs::is_regular_file(fs::symlink_status(path))) return 0;
  const std::string history = readFile(path);
  if (history.size() < 16) return 0;
  return history.size() / recordLengthOf(history) - 1;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A version 1 history (16-byte header "QRB-DUPE", version 1, record length 16; records
// of node, kind, zero, year, month, day, hash) of `count` packets of node `node`, all
// taken today, each with bytes of its own.
std::string version1History(int16_t node, int count) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  std::string bytes = std::string("QRB-DUPE") + std::string("\x01\x00\x10\x00", 4) + std::string(4, '\0');
  for (int k = 0; k < count; ++k) {
    std::string r(16, '\0');
    r[0] = static_cast<char>(node & 0xFF);
    r[1] = static_cast<char>(node >> 8);
    r[2] = 'I';
    r[4] = static_cast<char>(year & 0xFF);
    r[5] = static_cast<char>(year >> 8);
    r[6] = static_cast<char>(local.tm_mon + 1);
    r[7] = static_cast<char>(local.tm_mday);
    const uint64_t hash = static_cast<uint64_t>(k) + 1;
    for (int i = 0; i < 8; ++i) r[8 + i] = static_cast<char>(hash >> (8 * i));
    bytes += r;
  }
  return bytes;
}

struct Board {
  std::string root;
  std::string in(const std::string& name) const { return root + "/inbound/" + name; }
  std::string log() const { return readFile(root + "/log/QRB-IBBS.LOG"); }
  bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }
  std::string top() const { return readFile(root + "/game/TOP-IBBS.DAT"); }
  // The co-ordinator's league data filed for "Node Two" alone, in its first block.
  std::string league() const { return fileExists(root + "/QRB-IBBS.DAT") ? readFile(root + "/QRB-IBBS.DAT") : ""; }
};

struct Attack {
  std::string name;
  bool coordinator;
  // Each delivery fills the inbound folder and is followed by one -IBBSIN run.
  std::vector<std::function<void(const Board&)>> deliveries;
  // What must hold after the last run; `runs` are the results, one per delivery.
  std::function<void(const Board&, const std::vector<BoundedResult>& runs, const std::string& row)> check;
  long long addressSpaceLimit = -1;
};

// The good packets planted behind an attack, and the checks that they were taken.
const std::string kNodeTwoScores = boardList("Node Two", "T", 10);
const std::string kNodeThreeScores = boardList("Node Three", "R", 10);
// Node two's scores with a cheat of 2147483647 in place of its first.
const std::string kCheatingNodeTwo = [] {
  std::string bytes = kNodeTwoScores;
  bytes.replace(70, 4, std::string("\xff\xff\xff\x7f", 4));
  return bytes;
}();
void expectNodeThreeFiled(const Board& b, const std::string& row) {
  EXPECT_EQ(readFile(b.root + "/QRB-IBBS.IDX"), blankPadded("NODE THREE", 25)) << row;
  EXPECT_EQ(b.league(), kNodeThreeScores) << row;
  EXPECT_FALSE(fileExists(b.in("QRI00003.001"))) << row;
}
void expectNodeTwoFiled(const Board& b, const std::string& row) {
  EXPECT_EQ(readFile(b.root + "/QRB-IBBS.IDX"), blankPadded("NODE TWO", 25)) << row;
  EXPECT_EQ(b.league(), kNodeTwoScores) << row;
  EXPECT_EQ(readFile(b.root + "/game/QUORBA.PLK"), "QUORBA.PLK") << row;
}
void expectNewListInstalled(const Board& b, const std::string& row) {
  EXPECT_EQ(b.top(), scoreList(11, "New")) << row;
  EXPECT_FALSE(fileExists(b.in("QRO00002.009"))) << row;
}

// A special file named like a packet beside the real packet in lower case: the special
// one is passed over, the real one is filed.
Attack besideRealPacket(const char* name, std::function<void(const std::string& path)> make) {
  return {name, true,
          {[make = make](const Board& b) {
            make(b.in("QRI00002.001"));
            arrive(b.in("qri00002.001"), kNodeTwoScores);
          }},
          [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
            EXPECT_EQ(runs[0].status, 0) << row << ": " << runs[0].output;
            expectNodeTwoFiled(b, row);
            EXPECT_FALSE(fs::exists(b.in("qri00002.001"))) << row;
          }};
}

std::vector<Attack> attacks() {
  std::vector<Attack> rows;

  rows.push_back(
      {"forged later records", true,
       {[](const Board& b) {
         std::string forged = kNodeTwoScores;
         forged.replace(4 * 74 + 10, 25, blankPadded("Node Three", 25));  // record 5 names another board
         forged.replace(4 * 74 + 70, 4, std::string("\xff\xff\xff\x7f", 4));
         arrive(b.in("QRI00002.001"), forged);
         arrive(b.in("QRI00003.001"), kNodeThreeScores);
       }},
       [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
         EXPECT_EQ(runs[0].status, 0) << row;
         // Nothing of the forged packet is filed: only node 3's block exists.
         expectNodeThreeFiled(b, row);
         EXPECT_TRUE(b.logHas("Refused Inbound File: QRI00002.001 - record 5 names BBS NODE THREE, not NODE TWO of "
                              "node 1:100/2\r\n"))
             << row << b.log();
         EXPECT_TRUE(fileExists(b.in("BAD/QRI00002.001"))) << row;
         EXPECT_FALSE(fs::exists(b.in("QRI00002.001"))) << row;
       }});

  rows.push_back({"a QRO link to a file", false,
                  {[](const Board& b) {
                    writeFile(b.root + "/secret.dat", scoreList(11, "Secret"));
                    ASSERT_EQ(::symlink((b.root + "/secret.dat").c_str(), b.in("QRO00002.001").c_str()), 0);
                    arrive(b.in("QRO00002.009"), scoreList(11, "New"));
                  }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[0].status, 0) << row;
                    expectNewListInstalled(b, row);
                    EXPECT_TRUE(isLink(b.in("QRO00002.001"))) << row << ": the link is passed over, not taken";
                    EXPECT_EQ(readFile(b.root + "/secret.dat"), scoreList(11, "Secret")) << row;
                  }});

  rows.push_back({"a QRI link to /etc/passwd", true,
                  {[](const Board& b) {
                    ASSERT_EQ(::symlink("/etc/passwd", b.in("QRI00002.001").c_str()), 0);
                    arrive(b.in("QRI00003.001"), kNodeThreeScores);
                  }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[0].status, 0) << row;
                    expectNodeThreeFiled(b, row);
                    EXPECT_FALSE(b.logHas("root")) << row << ": bytes of the link's target reached the log";
                    EXPECT_FALSE(b.logHas("Refused")) << row;
                    EXPECT_TRUE(isLink(b.in("QRI00002.001"))) << row;
                  }});

  rows.push_back({"a dangling link beside a real packet", true,
                  {[](const Board& b) {
                    ASSERT_EQ(::symlink((b.root + "/made-by-the-open").c_str(), b.in("QRI00002.001").c_str()), 0);
                    arrive(b.in("qri00002.001"), kNodeTwoScores);
                  }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[0].status, 0) << row;
                    expectNodeTwoFiled(b, row);
                    EXPECT_FALSE(fs::exists(fs::symlink_status(b.root + "/made-by-the-open")))
                        << row << ": the open created the link's target";
                  }});

  rows.push_back(besideRealPacket("a FIFO beside a real packet",
                                  [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }));
  rows.push_back(besideRealPacket("a folder beside a real packet", [](const std::string& path) { makeDirs(path); }));
  rows.push_back(besideRealPacket("a socket beside a real packet", [](const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }));

  for (auto [name, size] : {std::pair{"an 8 GB sparse QRO under a 2 GB address space", 8LL << 30},
                            std::pair{"a 200 MB QRO under a 2 GB address space", 200LL << 20}}) {
    rows.push_back({name, false,
                    {[size = size](const Board& b) {
                      sparseFile(b.in("QRO00002.001"), size);
                      arrive(b.in("QRO00002.009"), scoreList(11, "New"));
                    }},
                    [size = size](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                      EXPECT_EQ(runs[0].status, 0) << row << ": " << runs[0].output;
                      expectNewListInstalled(b, row);
                      std::error_code missing;
                      EXPECT_EQ(fs::file_size(b.in("BAD/QRO00002.001"), missing), static_cast<uintmax_t>(size))
                          << row << ": not moved into BAD";
                      EXPECT_TRUE(b.logHas("Refused Inbound File: QRO00002.001 - " + std::to_string(size) +
                                           " bytes, more than the 11 records of a league list\r\n"))
                          << row << b.log();
                    },
                    kAddressSanitizer ? -1 : kTwoGigabytes});
  }

  // A mailer's redelivery keeps the packet's name; a new packet gets the next serial.
  rows.push_back({"a redelivered copy of an older list after a newer one", false,
                  {[](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "A")); },
                   [](const Board& b) { arrive(b.in("QRO00002.002"), scoreList(11, "B")); },
                   [](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "A")); }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[2].status, 0) << row;
                    EXPECT_EQ(b.top(), scoreList(11, "B")) << row << ": the board was rolled back";
                    EXPECT_FALSE(fs::exists(b.in("QRO00002.001"))) << row;
                    EXPECT_TRUE(b.logHas("Stale Inbound File: QRO00002.001 - same as the packet taken on " + today() +
                                         "\r\n"))
                        << row << b.log();
                  }});

  rows.push_back({"a redelivered copy of an older node packet after a newer one", true,
                  {[](const Board& b) { arrive(b.in("QRI00002.001"), boardList("Node Two", "A", 10, 9000)); },
                   [](const Board& b) { arrive(b.in("QRI00002.002"), kNodeTwoScores); },
                   [](const Board& b) { arrive(b.in("QRI00002.001"), boardList("Node Two", "A", 10, 9000)); }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[2].status, 0) << row;
                    EXPECT_EQ(b.league(), kNodeTwoScores) << row << ": the board was rolled back";
                    EXPECT_FALSE(fs::exists(b.in("QRI00002.001"))) << row;
                    EXPECT_TRUE(b.logHas("Stale Inbound File: QRI00002.001 - same as the packet taken on " + today()))
                        << row << b.log();
                  }});

  // Equal bytes under a new serial are a new packet: the cheat of B is undone by A.
  rows.push_back({"a fresh node packet equal to an older one", true,
                  {[](const Board& b) { arrive(b.in("QRI00002.001"), kNodeTwoScores); },
                   [](const Board& b) { arrive(b.in("QRI00002.002"), kCheatingNodeTwo); },
                   [](const Board& b) { arrive(b.in("QRI00002.003"), kNodeTwoScores); }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[2].status, 0) << row;
                    EXPECT_EQ(b.league(), kNodeTwoScores) << row << ": the cheat stayed in the league";
                    EXPECT_FALSE(fs::exists(b.in("QRI00002.003"))) << row;
                    EXPECT_FALSE(b.logHas("Stale")) << row << b.log();
                  }});

  rows.push_back({"a fresh list equal to an older one", false,
                  {[](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "L1")); },
                   [](const Board& b) { arrive(b.in("QRO00002.002"), scoreList(11, "L2")); },
                   [](const Board& b) { arrive(b.in("QRO00002.003"), scoreList(11, "L1")); }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[2].status, 0) << row;
                    EXPECT_EQ(b.top(), scoreList(11, "L1")) << row << ": the good list was refused";
                    EXPECT_FALSE(b.logHas("Stale")) << row << b.log();
                  }});

  // The board's clock moves between the runs: the entries of the history carry dates
  // far from the run's. None of them is dropped for it.
  for (auto [name, date] : {std::tuple{"a clock jumped ahead by 40 days", daysAgo(40)},
                            std::tuple{"a clock set back by five years", daysAgo(-5 * 365)},
                            std::tuple{"a clock showing 1979", std::string("1979-06-01")}}) {
    rows.push_back({name, false,
                    {[](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "A")); },
                     [date = date](const Board& b) {
                       redateHistory(b.root + "/QRB-DUPE.DAT", date);
                       arrive(b.in("QRO00002.002"), scoreList(11, "B"));
                     },
                     [](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "A")); }},
                    [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                      EXPECT_EQ(runs[2].status, 0) << row;
                      EXPECT_EQ(b.top(), scoreList(11, "B")) << row << ": the board was rolled back";
                      EXPECT_TRUE(b.logHas("Stale Inbound File: QRO00002.001")) << row << b.log();
                      EXPECT_FALSE(b.logHas("Started Afresh")) << row << b.log();
                    }});
  }

  // A history that no board of the league could have made: a thousand entries of one
  // node, or a million (16 MB, within what a history may hold). It shrinks to the kept
  // count in one pass, well within the run's bound, and the packet behind it is taken.
  for (auto [name, count] : {std::pair{"a history of a thousand packets of one node", 1000},
                             std::pair{"a history of a million packets of one node", 1000000}}) {
    rows.push_back({name, true,
                    {[count = count](const Board& b) {
                      writeFile(b.root + "/QRB-DUPE.DAT", version1History(2, count));
                      arrive(b.in("QRI00002.001"), kNodeTwoScores);
                    }},
                    [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                      EXPECT_EQ(runs[0].status, 0) << row;
                      expectNodeTwoFiled(b, row);
                      EXPECT_EQ(historyEntries(b.root + "/QRB-DUPE.DAT"), kTakenPerNode) << row;
                    }});
  }

  // A mailer delivers again a copy of a packet taken 5 packets back, or of the oldest of
  // the 192 that the history keeps of a board (the newest counted as 1 back): the copy is
  // stale, and neither the board's list nor the league goes back to it.
  for (int back : {5, 192}) {
    const std::string count = std::to_string(back);
    rows.push_back({"a redelivered list " + count + " packets back", false,
                    {[back](const Board& b) {
                       for (int k = 1; k <= back; ++k) {
                         arrive(b.in("QRO00002." + serialText(static_cast<int16_t>(k))), scoreList(11, "L" + std::to_string(k)));
                       }
                     },
                     [](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "L1")); }},
                    [back](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                      EXPECT_EQ(runs[1].status, 0) << row;
                      EXPECT_EQ(b.top(), scoreList(11, "L" + std::to_string(back))) << row << ": the board was rolled back";
                      EXPECT_FALSE(fs::exists(b.in("QRO00002.001"))) << row;
                      EXPECT_TRUE(b.logHas("Stale Inbound File: QRO00002.001")) << row;
                    }});
    rows.push_back({"a redelivered node packet " + count + " packets back", true,
                    {[back](const Board& b) {
                       for (int k = 1; k <= back; ++k) {
                         arrive(b.in("QRI00002." + serialText(static_cast<int16_t>(k))), boardList("Node Two", "P" + std::to_string(k), 10));
                       }
                     },
                     [](const Board& b) { arrive(b.in("QRI00002.001"), boardList("Node Two", "P1", 10)); }},
                    [back](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                      EXPECT_EQ(runs[1].status, 0) << row;
                      EXPECT_EQ(b.league(), boardList("Node Two", "P" + std::to_string(back), 10))
                          << row << ": the league was rolled back";
                      EXPECT_FALSE(fs::exists(b.in("QRI00002.001"))) << row;
                      EXPECT_TRUE(b.logHas("Stale Inbound File: QRI00002.001")) << row;
                    }});
  }

  // Something other than a regular file holds the history's name: it is moved aside with
  // one line, the packet behind it is taken and a new history written.
  for (auto [name, make] :
       std::vector<std::pair<const char*, std::function<void(const Board&)>>>{
           {"a FIFO named as the history",
            [](const Board& b) { ASSERT_EQ(::mkfifo((b.root + "/QRB-DUPE.DAT").c_str(), 0600), 0); }},
           {"a folder named as the history", [](const Board& b) { makeDirs(b.root + "/QRB-DUPE.DAT"); }},
           {"a dangling link named as the history",
            [](const Board& b) {
              ASSERT_EQ(::symlink((b.root + "/made-by-the-history").c_str(), (b.root + "/QRB-DUPE.DAT").c_str()), 0);
            }}}) {
    rows.push_back({name, false,
                    {[make = make](const Board& b) {
                      make(b);
                      arrive(b.in("QRO00002.009"), scoreList(11, "New"));
                    }},
                    [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                      EXPECT_EQ(runs[0].status, 0) << row << ": " << runs[0].output;
                      expectNewListInstalled(b, row);
                      EXPECT_FALSE(fs::exists(fs::symlink_status(b.root + "/made-by-the-history")))
                          << row << ": the run created the link's target";
                      EXPECT_TRUE(fs::exists(fs::symlink_status(b.root + "/BAD/QRB-DUPE.DAT"))) << row;
                      EXPECT_EQ(countOf(b.log(), "Packet History Moved Aside: QRB-DUPE.DAT"), 1u) << row << b.log();
                      EXPECT_EQ(historyEntries(b.root + "/QRB-DUPE.DAT"), 1u) << row;
                    }});
  }

  // Two boards of one node number in two nets: a packet of the one listed second is
  // filed under its name, and one naming neither board is refused.
  rows.push_back({"a second board of the same node number in another net", true,
                  {[](const Board& b) {
                    writeFile(b.root + "/QRB-NODE.DAT", nodeList({{1, 100, 1, "Hub Board"},
                                                                  {1, 100, 2, "Night Owl BBS"},
                                                                  {1, 200, 2, "Second Two"},
                                                                  {1, 100, 3, "Node Three"}}));
                    arrive(b.in("QRI00002.001"), boardList("Second Two", "S", 10));
                  }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[0].status, 0) << row;
                    EXPECT_TRUE(fileExists(b.root + "/QRB-IBBS.IDX")) << row << ": nothing was filed\n" << b.log();
                    if (fileExists(b.root + "/QRB-IBBS.IDX")) {
                      EXPECT_EQ(readFile(b.root + "/QRB-IBBS.IDX"), blankPadded("SECOND TWO", 25)) << row;
                    }
                    EXPECT_EQ(b.league(), boardList("Second Two", "S", 10)) << row;
                    EXPECT_FALSE(fs::exists(b.in("BAD"))) << row << b.log();
                    EXPECT_FALSE(fs::exists(b.in("QRI00002.001"))) << row;
                  }});

  // Files that are never taken: each is logged by the first run that finds it, and a run
  // without new traffic adds a line or so, however many there are.
  for (bool coordinator : {false, true}) {
    auto logBefore = std::make_shared<size_t>(0);
    rows.push_back(
        {coordinator ? "fifty packets of boards missing from the node list" : "fifty packets for other nodes",
         coordinator,
         {[coordinator](const Board& b) {
            for (int n = 100; n < 150; ++n) {
              const std::string name = (coordinator ? "QRI00" : "QRO00") + std::to_string(n) + ".001";
              arrive(b.in(name), coordinator ? boardList("Nobody", "N", 10) : "");
            }
            if (coordinator) arrive(b.in("QRI00002.001"), kNodeTwoScores);
            if (!coordinator) arrive(b.in("QRO00002.009"), scoreList(11, "New"));
          },
          [logBefore](const Board& b) { *logBefore = b.log().size(); },
          [logBefore](const Board& b) { *logBefore = b.log().size(); }},
         [coordinator, logBefore](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
           EXPECT_EQ(runs[2].status, 0) << row;
           if (coordinator) expectNodeTwoFiled(b, row);
           if (!coordinator) expectNewListInstalled(b, row);
           const std::string log = b.log();
           const std::string lastRun = log.substr(*logBefore);
           EXPECT_LE(countOf(lastRun, "\r\n"), 2u) << row << ": a run without traffic logged\n" << lastRun;
           // Each packet's own lines stand once, from the first run.
           const std::string once = coordinator ? "in CO-ORDINATOR INBOUND Mode" : "Inbound File: QRO00120.001";
           EXPECT_EQ(countOf(log, once), coordinator ? 51u : 1u) << row;
           EXPECT_EQ(countOf(log, "Inbound Files Left: 50 not for this board"), 3u) << row << lastRun;
           EXPECT_TRUE(fileExists(b.in(coordinator ? "QRI00120.001" : "QRO00120.001"))) << row;
         }});
  }

  rows.push_back({"the same list twice in a row", false,
                  {[](const Board& b) { arrive(b.in("QRO00002.001"), scoreList(11, "New")); },
                   [](const Board& b) { arrive(b.in("QRO00002.009"), scoreList(11, "New")); }},
                  [](const Board& b, const std::vector<BoundedResult>& runs, const std::string& row) {
                    EXPECT_EQ(runs[1].status, 0) << row;
                    expectNewListInstalled(b, row);
                    for (const char* noise : {"Stale", "Refused", "History", "Deleted"})
                      EXPECT_FALSE(b.logHas(noise)) << row << ": " << noise;
                  }});

  return rows;
}

TEST(HostileInboundTest, EveryAttackIsPassedOverOrRefusedAndTheGoodPacketBehindItIsTaken) {
  for (const Attack& attack : attacks()) {
    TempDir dir;
    Board board{dir.path() + "/board"};
    makeBoard(board.root, attack.coordinator);
    std::vector<BoundedResult> runs;
    for (const auto& deliver : attack.deliveries) {
      deliver(board);
      BoundedRun run{board.root, {"-IBBSIN"}, "\n"};
      run.addressSpaceLimit = attack.addressSpaceLimit;
      runs.push_back(runBounded(run, 20));
      ASSERT_FALSE(runs.back().timedOut) << attack.name << ": the run hung";
      ASSERT_EQ(runs.back().signal, 0) << attack.name << ": the run crashed";
    }
    attack.check(board, runs, attack.name);
  }
}

}  // namespace
}  // namespace qrb::test
