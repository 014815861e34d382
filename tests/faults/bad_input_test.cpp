// Bad input for the built program: damaged configurations, every flag byte, 8-bit and
// NUL bytes in texts, folders that are files. Every run ends cleanly or through the
// failure handler with the code of its step, never in a crash or a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/lock_file.h"
#include "run/league/league_test_data.h"
#include "run/state/failure_handler.h"
#include "support/bounded_run.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

// The checkpoint code on the first row of a run's output, "" when it shows none.
std::string failureCode(const std::string& output) {
  size_t at = output.find(std::string(kFailureText));
  if (at == std::string::npos || at < 9) return "";
  return output.substr(at - 9, 9);
}

// "ok" for a run that ended normally, the code for one that failed, or what went wrong.
std::string outcome(const BoundedResult& r) {
  if (r.timedOut) return "hang";
  if (r.signal != 0) return "crash (signal " + std::to_string(r.signal) + ")";
  if (r.status == 0) return failureCode(r.output).empty() ? "ok" : "status 0 with " + failureCode(r.output);
  if (r.status == 1 && !failureCode(r.output).empty()) return failureCode(r.output);
  return "status " + std::to_string(r.status);
}

BoundedResult run(const std::string& word, const std::string& directory = ".") {
  return runBounded({fs::absolute(directory).string(), {word}, "\n"}, 10);
}

// Only the board's own files and folders are there: nothing was made under a name cut
// short or beside the folders.
std::vector<std::string> strayFiles(const std::string& root) {
  const std::set<std::string> board = {"QRB-IBBS.CFG", "game",    "ibbs", "data",
                                       "netmail",      "inbound", "log",  "log/QRB-IBBS.LOG"};
  std::vector<std::string> stray;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string path = fs::relative(e.path(), root).string();
    if (!board.count(path) && !isLockFileName(e.path().filename().string())) stray.push_back(path);
  }
  return stray;
}

// A configuration cut at every length, or followed by the bytes of another record: cut
// short of its 506 bytes it is refused under the configuration's code (read on, its
// missing bytes would be folders, flags and numbers nobody set), from there on it is the
// board's. Inbound runs try every length; outbound runs every length around the edges
// and every seventh elsewhere (two tests, so that they run side by side).
void runConfigurationLengths(const std::string& word, bool (*tried)(size_t length)) {
  TempDir dir;
  makeBoardFolders(dir.path());
  const std::string record = boardConfig(dir.path()).bytes();
  std::string beyond;
  for (int i = 0; i < 506; ++i) beyond += static_cast<char>((i * 37 + 11) & 0xFF);
  const std::string full = record + beyond;
  ASSERT_EQ(full.size(), 1012u);

  int runs = 0;
  for (size_t length = 0; length <= full.size(); ++length) {
    if (!tried(length)) continue;
    fs::remove("log/QRB-IBBS.LOG");
    writeFile("QRB-IBBS.CFG", full.substr(0, length));
    std::string expected = length < 506 ? "ERROR:001" : "ok";
    EXPECT_EQ(outcome(run(word)), expected) << word << " with " << length << " bytes";
    EXPECT_EQ(strayFiles(dir.path()), std::vector<std::string>{}) << word << " with " << length << " bytes";
    ++runs;
  }
  std::printf("[ faults   ] %s: %d configurations of 0 to 1,012 bytes tried\n", word.c_str(), runs);
}

TEST(BadInputTest, InboundOverConfigurationsOfEveryLengthUpTo1012Bytes) {
  runConfigurationLengths("-IBBSIN", [](size_t) { return true; });
}

TEST(BadInputTest, OutboundOverConfigurationsOfLengthsUpTo1012Bytes) {
  runConfigurationLengths("-IBBSOUT", [](size_t length) {
    return length < 4 || (length >= 365 && length <= 440) || (length >= 500 && length <= 512) || length % 7 == 0;
  });
}

std::string serialFile(int16_t value) {
  std::string bytes(2, '\0');
  bytes.replace(0, 2, littleEndian(value, 2));
  return bytes;
}

// Every byte value of the two flags: only 5 is on.
TEST(BadInputTest, EveryValueOfTheTwoFlagBytes) {
  TempDir dir;
  makeBoardFolders(dir.path());
  ConfigRecord record = boardConfig(dir.path());
  for (int value = 0; value <= 255; ++value) {
    record.setByte(config::attachFlag, static_cast<uint8_t>(value));
    record.setByte(config::coordinatorFlag, 0);
    saveConfig(record);
    writeFile("game/QUORBA.PLK", "QUORBA.PLK");
    writeFile("game/QUORBA.IBT", boardList("Game", "L", 2));
    writeFile("PACKET.CTL", serialFile(static_cast<int16_t>(value)));
    ASSERT_EQ(outcome(run("-IBBSOUT")), "ok") << "attach flag " << value;
    std::vector<std::string> messages = listNames("netmail");
    ASSERT_EQ(messages.size(), 1u) << "attach flag " << value;
    const std::string message = readFile("netmail/" + messages[0]);
    ASSERT_EQ(message.size(), 273u) << "attach flag " << value;
    EXPECT_EQ(signedLittleEndian(message, 186, 2), value == 5 ? 0x0193 : 0x0191) << "attach flag " << value;
    fs::remove("netmail/" + messages[0]);
  }
  for (int value = 0; value <= 255; ++value) {
    record.setByte(config::attachFlag, 0);
    record.setByte(config::coordinatorFlag, static_cast<uint8_t>(value));
    saveConfig(record);
    fs::remove("game/TOP-IBBS.DAT");
    writeFile("QRB-NODE.DAT", nodeList({{1, 234, 7, "Node Seven"}}));
    writeFile("inbound/QRO00005.001", scoreList(11, "League"));
    writeFile("inbound/QRI00007.001", boardList("Node Seven", "S", 3));
    ASSERT_EQ(outcome(run("-IBBSIN")), "ok") << "co-ordinator flag " << value;
    // A node installs its list; the co-ordinator files the node's packet.
    const bool coordinator = value == 5;
    EXPECT_EQ(fileExists("game/TOP-IBBS.DAT"), !coordinator) << "co-ordinator flag " << value;
    EXPECT_EQ(fileExists("inbound/QRO00005.001"), coordinator) << "co-ordinator flag " << value;
    EXPECT_EQ(fileExists("inbound/QRI00007.001"), !coordinator) << "co-ordinator flag " << value;
    fs::remove("inbound/QRO00005.001");
    fs::remove("inbound/QRI00007.001");
  }
}

// A node board (1:234/5, routing to 1:234/1) with news for an outbound run and a list
// for an inbound one, in the current folder.
struct NodeBoard {
  NodeBoard() : root(dir.path()), record(boardConfig(root)) {
    makeBoardFolders(root);
    saveConfig(record);
    writeFile("game/QUORBA.PLK", "QUORBA.PLK");
    writeFile("game/QUORBA.IBT", boardList("Game", "L", 3));
    writeFile("inbound/QRO00005.001", scoreList(11, "League"));
  }
  void set(ConfigField field, const std::string& text) {
    record.setText(field, text);
    saveConfig(record);
  }
  // The one message of the netmail folder, "" when there is not exactly one.
  std::string message() const {
    std::vector<std::string> names = listNames("netmail");
    return names.size() == 1 ? readFile("netmail/" + names[0]) : "";
  }
  std::string packet() const {
    std::vector<std::string> names = listNames("data");
    return names.size() == 1 ? readFile("data/" + names[0]) : "";
  }
  TempDir dir;
  std::string root;
  ConfigRecord record;
};

using BoardStep = std::function<void(NodeBoard&)>;

struct BadInputCase {
  const char* name;
  const char* word;
  BoardStep damage;
  std::string expected;  // "ok" or the failure's code
  // Mends the damage, after which the next run completes the cycle.
  BoardStep mend = nullptr;
  // What the damaged run must have left.
  BoardStep check = nullptr;
};

// The cycle is complete: an outbound run sent one whole packet with one complete
// message and cleared the news flag; an inbound run installed the list.
void expectCycleComplete(NodeBoard& b, const std::string& word, const std::string& name) {
  if (word == "-IBBSOUT") {
    EXPECT_FALSE(fileExists("game/QUORBA.PLK")) << name;
    EXPECT_FALSE(fileExists("QRB-IBBS.TMP")) << name;
    const std::string message = b.message(), end = "\x01TID: QRB-IBBS 110\n\r";
    EXPECT_TRUE(message.size() >= 273 && message.substr(message.size() - end.size()) == end) << name;
    EXPECT_EQ(b.packet().size(), 3u * 74) << name;
  } else {
    EXPECT_EQ(readFile("game/TOP-IBBS.DAT"), scoreList(11, "League")) << name;
    EXPECT_EQ(listNames("inbound"), std::vector<std::string>{}) << name;
  }
  // Nothing beside the board's files: no work file, nothing under a name cut short.
  const std::set<std::string> board = {"QRB-IBBS.CFG", "PACKET.CTL", "QRB-DUPE.DAT", "game",    "ibbs",
                                       "data",         "netmail",    "inbound",      "log"};
  for (const std::string& entry : listNames(b.root)) EXPECT_TRUE(board.count(entry)) << name << ": " << entry;
}

void runCases(const std::vector<BadInputCase>& cases) {
  for (const BadInputCase& c : cases) {
    NodeBoard b;
    c.damage(b);
    const BoundedResult r = run(c.word);
    EXPECT_EQ(outcome(r), c.expected) << c.name << ":\n" << r.output.substr(0, 400);
    if (c.check) c.check(b);
    if (c.mend) {
      c.mend(b);
      EXPECT_EQ(outcome(run(c.word)), "ok") << c.name << ", mended";
    }
    expectCycleComplete(b, c.word, c.name);
  }
  std::printf("[ faults   ] %zu cases of bad input\n", cases.size());
}

std::string withNul(const std::string& text) { return text + std::string(1, '\0') + "x"; }

// Three records holding all 256 byte values.
std::string everyByte() {
  std::string bytes(3 * 74, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  for (int i = 0; i < 256; ++i) bytes[static_cast<size_t>(i) % bytes.size()] = static_cast<char>(i);
  return bytes;
}

// The records of a list with the board's name written into every one.
std::string stamped(const std::string& list, const std::string& bbs) {
  std::string out = list;
  for (size_t at = 0; at + 74 <= out.size(); at += 74) out.replace(at + 10, 25, blankPadded(bbs, 25));
  return out;
}

BoardStep setText(ConfigField field, const std::string& text) {
  return [=](NodeBoard& b) { b.set(field, text); };
}
BoardStep setFolder(ConfigField field, const std::string& sub, bool nul) {
  return [=](NodeBoard& b) { b.set(field, nul ? withNul(b.root + "/" + sub) : b.root + "/" + sub); };
}

TEST(BadInputTest, TextsWith8BitBytesAndNuls) {
  const std::string name8 = "Caf\x82 \x8E\x99\xE1\xFF";
  const std::string nameNul = std::string("Test\0Board", 10);
  std::vector<BadInputCase> cases = {
      {"8-bit BBS name", "-IBBSOUT", setText(config::bbsName, name8), "ok", nullptr,
       [&](NodeBoard& b) { EXPECT_EQ(b.packet(), boardList(name8, "L", 3)); }},
      {"NUL inside the BBS name", "-IBBSOUT", setText(config::bbsName, nameNul), "ok", nullptr,
       [&](NodeBoard& b) { EXPECT_EQ(b.packet(), boardList(nameNul, "L", 3)); }},
      {"every byte value in the local scores", "-IBBSOUT",
       [](NodeBoard&) { writeFile("game/QUORBA.IBT", everyByte()); }, "ok", nullptr,
       [](NodeBoard& b) { EXPECT_EQ(b.packet(), stamped(everyByte(), "Test Board")); }},
      // The node would read as 1 and the byte reach the message's INTL line: the
      // route-to is no address, and nothing is sent until it is one.
      {"8-bit byte after the route-to address", "-IBBSOUT", setText(config::routeTo, "1:234/1\x82"), "ERROR:004",
       setText(config::routeTo, "1:234/1"),
       [](NodeBoard& b) {
         EXPECT_EQ(b.message(), "");
         EXPECT_FALSE(fileExists("PACKET.CTL"));
       }},
      {"route-to address with letters in the net", "-IBBSOUT", setText(config::routeTo, "1:1xx/1"), "ERROR:004",
       setText(config::routeTo, "1:234/1"), [](NodeBoard& b) { EXPECT_EQ(b.message(), ""); }},
      {"route-to address of NULs", "-IBBSOUT", setText(config::routeTo, std::string(35, '\0')), "ERROR:004",
       setText(config::routeTo, "1:234/1")},
      {"NUL inside the game folder", "-IBBSOUT", setFolder(config::gameDirectory, "game", true), "ERROR:013",
       setFolder(config::gameDirectory, "game", false)},
      {"NUL inside the data folder", "-IBBSOUT", setFolder(config::dataDirectory, "data", true), "ERROR:028",
       setFolder(config::dataDirectory, "data", false)},
      {"NUL inside the netmail folder", "-IBBSOUT", setFolder(config::netmailDirectory, "netmail", true), "ERROR:031",
       setFolder(config::netmailDirectory, "netmail", false)},
      {"NUL inside the log folder", "-IBBSOUT", setFolder(config::logDirectory, "log", true), "ERROR:002",
       setFolder(config::logDirectory, "log", false)},
      {"NUL inside the inbound folder", "-IBBSIN", setFolder(config::inboundDirectory, "inbound", true), "ERROR:002",
       setFolder(config::inboundDirectory, "inbound", false)},
      {"8-bit game folder name", "-IBBSOUT",
       [](NodeBoard& b) {
         fs::rename("game", "g\x82me");
         b.set(config::gameDirectory, b.root + "/g\x82me");
       },
       "ok", nullptr,
       [](NodeBoard& b) {
         fs::rename("g\x82me", "game");
         b.set(config::gameDirectory, b.root + "/game");
       }},
      {"8-bit extension of a list in the inbound folder", "-IBBSIN",
       [](NodeBoard&) { fs::rename("inbound/QRO00005.001", "inbound/QRO00005.\x82\xE1\xFF"); }, "ok"},
  };
  runCases(cases);
}

BoardStep fileAt(const std::string& path) {
  return [=](NodeBoard&) {
    fs::remove_all(path);
    writeFile(path, "not a folder");
  };
}
BoardStep folderAt(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files = {}) {
  return [=](NodeBoard&) {
    fs::remove_all(path);
    makeDirs(path);
    for (const auto& [name, bytes] : files) writeFile(path + "/" + name, bytes);
  };
}
BoardStep removed(const std::string& path) {
  return [=](NodeBoard&) { fs::remove_all(path); };
}

TEST(BadInputTest, ConfiguredFoldersThatAreFilesAndWorkFilesThatAreFolders) {
  const std::vector<std::pair<std::string, std::string>> news = {{"QUORBA.PLK", "QUORBA.PLK"},
                                                                 {"QUORBA.IBT", boardList("Game", "L", 3)}};
  std::vector<BadInputCase> cases = {
      {"log folder is a file", "-IBBSOUT", fileAt("log"), "ERROR:002", folderAt("log")},
      {"game folder is a file", "-IBBSOUT", fileAt("game"), "ERROR:013", folderAt("game", news)},
      {"netmail folder is a file", "-IBBSOUT", fileAt("netmail"), "ERROR:031", folderAt("netmail")},
      {"data folder is a file", "-IBBSOUT", fileAt("data"), "ERROR:028", folderAt("data")},
      // Not taken for an empty folder: the run fails and says which folder is wrong.
      {"inbound folder is a file", "-IBBSIN", fileAt("inbound"), "ERROR:002",
       folderAt("inbound", {{"QRO00005.001", scoreList(11, "League")}})},
      {"game folder is a file when a list comes in", "-IBBSIN", fileAt("game"), "ERROR:006", folderAt("game")},
      {"work list is a folder", "-IBBSOUT", folderAt("QRB-IBBS.TMP"), "ERROR:003", removed("QRB-IBBS.TMP")},
      {"packet serial is a folder", "-IBBSOUT", folderAt("PACKET.CTL"), "ERROR:004", removed("PACKET.CTL")},
      {"numbering pieces are a folder", "-IBBSOUT", folderAt("QRB-MSG.TMP"), "ERROR:035", removed("QRB-MSG.TMP")},
      {"netmail listing is a folder", "-IBBSOUT", folderAt("QRB-MSG.DAT"), "ERROR:032", removed("QRB-MSG.DAT")},
      {"inbound listing is a folder", "-IBBSIN", folderAt("DIR-INB.DAT"), "ERROR:002", removed("DIR-INB.DAT")},
      {"league list is a folder", "-IBBSIN", folderAt("game/TOP-IBBS.DAT"), "ERROR:006", removed("game/TOP-IBBS.DAT")},
      {"configuration is a folder", "-IBBSOUT", folderAt("QRB-IBBS.CFG"), "ERROR:001",
       [](NodeBoard& b) {
         fs::remove_all("QRB-IBBS.CFG");
         saveConfig(b.record);
       }},
  };
  runCases(cases);
}

// A folder that no one may write, root included while it lives: a read-only bind mount
// of the folder onto itself when the tests run as root (permission bits do not stop
// root), else permission bits on the folder and its files.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(fs::absolute(path).string()) {
    if (::geteuid() != 0) {
      for (const auto& e : fs::directory_iterator(path_)) ::chmod(e.path().c_str(), 0444);
      ready_ = ::chmod(path_.c_str(), 0555) == 0;
      return;
    }
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    ready_ = ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFolder() { lift(); }
  void lift() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
      mounted_ = false;
    } else if (ready_) {
      ::chmod(path_.c_str(), 0755);
      for (const auto& e : fs::directory_iterator(path_)) ::chmod(e.path().c_str(), 0644);
    }
    ready_ = false;
  }
  bool ready() const { return ready_; }
  // Whether a read-only folder can be made here at all.
  static bool possible() {
    TempDir probe;
    makeDirs("probe");
    ReadOnlyFolder folder("probe");
    if (!folder.ready()) return false;
    int fd = ::open("probe/written", O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  bool ready_ = false;
};

TEST(BadInputTest, ReadOnlyFolders) {
  if (!ReadOnlyFolder::possible()) {
    GTEST_SKIP() << "running as root without the right to mount: no folder can be made read-only for root here "
                    "(run as another user, or with CAP_SYS_ADMIN)";
  }
  struct Case {
    const char* folder;
    const char* word;
    std::string expected;
  } cases[] = {
      // A packet of a read-only inbound folder is read and installed; deleting it fails.
      {"netmail", "-IBBSOUT", "ERROR:031"}, {"data", "-IBBSOUT", "ERROR:028"},   {"log", "-IBBSOUT", "ERROR:002"},
      {"game", "-IBBSOUT", "ERROR:013"},    {"inbound", "-IBBSIN", "ERROR:006"}, {"game", "-IBBSIN", "ERROR:006"},
      {".", "-IBBSOUT", "ERROR:001"},       {".", "-IBBSIN", "ERROR:001"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.folder) + " read-only, " + c.word;
    NodeBoard b;
    writeFile("log/QRB-IBBS.LOG", " << QRB_IBBS v" QRB_VERSION " Log Created on 03-01-2000 at 09:00:00 >>\r\n\r\n");
    ReadOnlyFolder folder(c.folder);
    ASSERT_TRUE(folder.ready()) << name;
    // The program is started in the folder after it was made read-only.
    EXPECT_EQ(outcome(run(c.word, b.root)), c.expected) << name;
    folder.lift();
    EXPECT_EQ(outcome(run(c.word, b.root)), "ok") << name << ", writable again";
    expectCycleComplete(b, c.word, name);
  }
}

}  // namespace
}  // namespace qrb::test
