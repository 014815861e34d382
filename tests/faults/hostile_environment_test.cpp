// What an attacker or a hostile host does around a run, one case a row: control bytes in
// a name from a packet, a console that cannot be written, a file size limit, a FIFO
// given to the viewer, a second board writing into the same netmail folder at the same
// time, a folder too long for its field typed in setup. Each row names the attack and
// checks that what must happen does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "run/league/league_test_data.h"
#include "platform/clean_text.h"
#include "platform/lock_file.h"
#include "platform/scratch_file.h"
#include "setup/setup_session.h"
#include "run/state/failure_handler.h"
#include "app/program.h"
#include "support/bounded_run.h"
#include "support/message_bytes.h"
#include "platform/posix/posix_file_system.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

// Runs a built program in a folder with an Enter key on standard input, bounded in
// time. The signal dispositions are the defaults, so the program itself must ignore what
// it means to survive.
BoundedResult runIn(const std::string& directory, std::vector<std::string> arguments, RunStreams streams,
                    std::string program = {}, long fileSizeLimit = -1, int seconds = 20) {
  BoundedRun run{directory, std::move(arguments), "\n"};
  run.program = std::move(program);
  run.streams = streams;
  run.fileSizeLimit = fileSizeLimit;
  return runBounded(run, seconds);
}

// A node with new scores, ready for -IBBSOUT: node 1:234/5 "Test Board" routing to 1:234/1.
void prepareNodeWithScores(const std::string& root, int records) {
  makeBoardFolders(root);
  saveConfig(boardConfig(root), root + "/QRB-IBBS.CFG");
  writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
  writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", records));
}

bool holdsControlBytes(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// The lines of a log, split at its CR LF line ends.
std::vector<std::string> logLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", start)) {
    lines.push_back(log.substr(start, at - start));
    start = at + 2;
  }
  if (start < log.size()) lines.push_back(log.substr(start));
  return lines;
}

// ---------------------------------------------------------------------------------------
// Control bytes in texts from outside.

TEST(CleanTextTest, ControlBytesBecomeQuestionMarksAndCodePage437LettersStay) {
  struct Row {
    std::string text, shown;
  } rows[] = {
      {"Night Owl BBS", "Night Owl BBS"},
      {"X\r\n>03-05-2000 14:07:33 QR202 Forged", "X?" "?>03-05-2000 14:07:33 QR202 Forged"},
      {"\x1b[2J\x1b]0;owned\x07", "?[2J?]0;owned?"},
      {std::string("A\0B", 3), "A?B"},
      {"\x7f\x01\x1f ", "??? "},
      {"Caf\x82 \x80\x9a\xe1\xff", "Caf\x82 \x80\x9a\xe1\xff"},  // CP437 letters above 0x7F
  };
  for (const Row& row : rows) EXPECT_EQ(cleanText(row.text), row.shown);
}

// Attack: a refused packet whose BBS name holds CR LF and ESC bytes. Must: the refusal
// is one log line, the bytes shown as "?", no forged line and no terminal escape.
TEST(HostileEnvironmentTest, ControlBytesInARefusedPacketsBbsNameGiveOneCleanLogLine) {
  TempDir dir;
  makeBoardFolders(".");
  const BoardSettings hub = hubBoard();
  saveConfig(boardConfig(dir.path(), hub));
  writeFile("QRB-NODE.DAT", nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 7, "Node Seven"}}));
  const std::string forged = "X\r\n>FORGED\x1b[2J\x1b[31m";
  writeFile("inbound/QRI00007.001", boardList(forged, "F", 3));

  TestPlatform p;
  ASSERT_EQ(p.run({"-IBBSIN"}), kExitOk) << p.screen.line(2);
  const std::string log = readFile("log/QRB-IBBS.LOG");
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  std::vector<std::string> withName;
  for (const std::string& line : logLines(log)) {
    EXPECT_FALSE(holdsControlBytes(line)) << line;
    EXPECT_TRUE(line.empty() || line[0] == '>' || line[0] == ' ') << "a line the program did not write: " << line;
    if (line.find("FORGED") != std::string::npos) withName.push_back(line);
  }
  ASSERT_EQ(withName.size(), 1u) << log;
  EXPECT_NE(withName[0].find("Refused Inbound File: QRI00007.001"), std::string::npos) << withName[0];
  EXPECT_NE(withName[0].find("X?" "?>FORGED?[2J?[31M"), std::string::npos) << withName[0];
  EXPECT_FALSE(fileExists("QRB-IBBS.IDX") && !readFile("QRB-IBBS.IDX").empty()) << "nothing of it is filed";
}

// ---------------------------------------------------------------------------------------
// A console that cannot be written, and a file size limit.

// Attack: standard output (and error) closed, or a pipe whose reader is gone. Must: the
// run does its whole work and exits 0; no file it opens takes the console's place.
TEST(HostileEnvironmentTest, AConsoleThatCannotBeWrittenDoesNotStopTheRun) {
  for (RunStreams streams : {RunStreams::Closed, RunStreams::ReaderGone}) {
    const std::string row = streams == RunStreams::Closed ? "closed stdout" : "stdout a pipe without reader";
    TempDir dir;
    prepareNodeWithScores(dir.path(), 4);
    BoundedResult run = runIn(dir.path(), {"-IBBSOUT"}, streams);
    ASSERT_FALSE(run.timedOut) << row;
    EXPECT_EQ(run.signal, 0) << row << ": killed by signal " << run.signal;
    EXPECT_EQ(run.status, 0) << row;
    EXPECT_EQ(readFile("data/QRI00005.001"), boardList("Test Board", "L", 4)) << row;
    EXPECT_EQ(listNames("netmail"), std::vector<std::string>{"2.msg"}) << row;
    EXPECT_EQ(readFile("netmail/2.msg").size(), 273u) << row;
    EXPECT_FALSE(fileExists("game/QUORBA.PLK")) << row;
    const std::string log = readFile("log/QRB-IBBS.LOG");
    EXPECT_NE(log.find("Packet to Node 1:234/1, attached to 2.MSG"), std::string::npos) << row;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << row << ": screen bytes in the log";
  }
}

// Attack: a file size limit (ulimit -f) smaller than the work list. Must: no death by
// SIGXFSZ; the write fails, the run ends with exit 1 and the reason in the log.
TEST(HostileEnvironmentTest, AFileSizeLimitEndsTheRunWithExit1AndTheReasonInTheLog) {
  TempDir dir;
  prepareNodeWithScores(dir.path(), 11);  // 814 bytes of work list, the log stays far below
  BoundedResult run = runIn(dir.path(), {"-IBBSOUT"}, RunStreams::Captured, {}, 700);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = logLines(readFile("log/QRB-IBBS.LOG"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[lines.size() - 2].find(std::string(kFailureText)), std::string::npos) << lines[lines.size() - 2];
  EXPECT_NE(lines.back().find("QRB-IBBS.TMP: File too large"), std::string::npos) << lines.back();
  EXPECT_TRUE(fileExists("game/QUORBA.PLK")) << "the scores are sent by the next run";
}

// Attack: a file size limit smaller than the page qrb-bulletin writes. Must: no death by
// SIGXFSZ; exit 1 with a line on stderr, the old page as it was, no scratch file left.
TEST(HostileEnvironmentTest, AFileSizeLimitLeavesTheOldBulletinAndNoScratchFile) {
#ifdef QRB_BULLETIN_BINARY
  TempDir dir;
  prepareNodeWithScores(dir.path(), 11);
  writeFile("game/TOP-IBBS.DAT", boardList("Night Owl BBS", "P", 11));
  makeDirs("www");
  writeFile("www/league.html", "old page");
  BoundedResult run = runIn(dir.path(), {"--html", "www/league.html"}, RunStreams::Captured, QRB_BULLETIN_BINARY, 2048);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("qrb-bulletin: "), std::string::npos) << run.errors;
  EXPECT_EQ(readFile("www/league.html"), "old page");
  EXPECT_EQ(listNames("www"), std::vector<std::string>{"league.html"}) << "a scratch file was left";
#else
  GTEST_SKIP() << "qrb-bulletin is not built";
#endif
}

// ---------------------------------------------------------------------------------------
// The viewer and things that are not regular files.

// Attack: a FIFO named like a packet given to qrb-view (no writer ever comes). Must: the
// viewer returns at once with one error line and exit 1, instead of waiting for ever.
TEST(HostileEnvironmentTest, AFifoGivenToTheViewerIsRefusedAtOnce) {
#ifdef QRB_VIEW_BINARY
  TempDir dir;
  ASSERT_EQ(::mkfifo("QRI00002.001", 0600), 0) << std::strerror(errno);
  const auto started = std::chrono::steady_clock::now();
  BoundedResult run = runIn(dir.path(), {"QRI00002.001"}, RunStreams::Captured, QRB_VIEW_BINARY, -1, 10);
  ASSERT_FALSE(run.timedOut) << "the viewer waited on the FIFO";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "qrb-view: QRI00002.001: cannot read: not a regular file\n");
#else
  GTEST_SKIP() << "qrb-view is not built";
#endif
}

// ---------------------------------------------------------------------------------------
// Two boards writing into one netmail folder at the same time.

// The host's files with every step that names a file slowed down by a random moment, so
// that the runs of two boards interleave inside their message numbering and writing.
class SlowFiles : public PosixFileSystem {
 public:
  explicit SlowFiles(unsigned seed) : random_(seed) {}
  std::optional<Handle> create(std::string_view path, Access access) override {
    pause();
    return PosixFileSystem::create(path, access);
  }
  std::optional<Handle> openUnlessHeld(std::string_view path) override {
    pause();
    return PosixFileSystem::openUnlessHeld(path);
  }
  void remove(std::string_view path) override {
    pause();
    PosixFileSystem::remove(path);
  }
  bool renameNoReplace(std::string_view from, std::string_view to) override {
    pause();
    return PosixFileSystem::renameNoReplace(from, to);
  }
  std::optional<std::vector<DirEntry>> list(std::string_view directory) override {
    pause();
    return PosixFileSystem::list(directory);
  }

 private:
  void pause() { std::this_thread::sleep_for(std::chrono::microseconds(random_() % 3000)); }
  std::minstd_rand random_;
};

struct SharingBoard {
  std::string root;
  std::string address;
  int node;
  std::string bbsName;
};

constexpr int kRunsEach = 12;

// One board's outbound runs, one after the other, each with new scores; returns how many
// of them failed (their reasons go to `failures` in the board's folder).
int runBoardRepeatedly(const SharingBoard& board, unsigned seed) {
  if (::chdir(board.root.c_str()) != 0) return kRunsEach;
  int failed = 0;
  for (int k = 1; k <= kRunsEach; ++k) {
    writeFile("game/QUORBA.PLK", "QUORBA.PLK");
    writeFile("game/QUORBA.IBT", boardList("Game", "R" + std::to_string(k), 3));
    ScreenBuffer screen;
    ScriptedKeyboard keys;
    FixedClock clock(DateTime{2000, 3, 5, 14, 7, 33});
    SlowFiles files(seed + static_cast<unsigned>(k));
    DirCommand commands(files);
    Platform platform{screen, keys, clock, files, commands};
    if (runProgram(platform, {"-IBBSOUT"}) != kExitOk) {
      ++failed;
      writeFile("failures", (fileExists("failures") ? readFile("failures") : "") + screen.line(2) + "\n");
    }
  }
  return failed;
}

int16_t int16At(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Attack: two boards (two games, or two leagues) share one mailer's netmail folder and
// send at the same time, over and over. Must: every run exits 0; every message is whole
// and names its own board's packet; no number is used twice; no probe or scratch file is
// left behind.
TEST(HostileEnvironmentTest, TwoBoardsOnOneNetmailFolderNeverDisturbEachOther) {
  TempDir dir;
  const std::string netmail = dir.path() + "/netmail";
  makeDirs(netmail);
  const std::vector<SharingBoard> boards = {{dir.path() + "/a", "1:234/5", 5, "Board A"},
                                            {dir.path() + "/b", "1:234/6", 6, "Board B"}};
  for (const SharingBoard& board : boards) {
    makeBoardFolders(board.root);
    BoardSettings s;
    s.ownAddress = board.address;
    s.bbsName = board.bbsName;
    ConfigRecord config = boardConfig(board.root, s);
    config.setText(config::netmailDirectory, netmail);
    saveConfig(config, board.root + "/QRB-IBBS.CFG");
  }

  std::vector<pid_t> children;
  for (size_t i = 0; i < boards.size(); ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(runBoardRepeatedly(boards[i], 1000u * static_cast<unsigned>(i + 1)));
    children.push_back(pid);
  }
  for (size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    ASSERT_TRUE(WIFEXITED(status)) << boards[i].bbsName << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << boards[i].bbsName << " had failed runs:\n"
                                      << (fileExists(boards[i].root + "/failures")
                                              ? readFile(boards[i].root + "/failures")
                                              : "");
  }

  std::set<int> numbers;
  std::map<int, std::set<std::string>> packetsNamed;  // by origin node
  for (const std::string& name : listNames(netmail)) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(isScratchName(name)) << "scratch file left behind";
    const size_t dot = name.find('.');
    ASSERT_NE(dot, std::string::npos);
    ASSERT_EQ(name.substr(dot), ".msg");
    const int number = std::stoi(name.substr(0, dot));
    EXPECT_NE(number, 0) << "a 0.MSG probe was left behind";
    EXPECT_TRUE(numbers.insert(number).second) << "number used twice";

    const std::string bytes = readFile(netmail + "/" + name);
    ASSERT_GE(bytes.size(), 190u) << "not even a header";
    const int origin = int16At(bytes, 168);
    const SharingBoard* board = nullptr;
    for (const SharingBoard& b : boards)
      if (b.node == origin) board = &b;
    ASSERT_NE(board, nullptr) << "from node " << origin;
    const std::string subject = bytes.substr(72, bytes.find('\0', 72) - 72);
    const std::string dataFolder = board->root + "/data/";
    ASSERT_EQ(subject.rfind(dataFolder + "QRI0000" + std::to_string(board->node) + ".", 0), 0u)
        << "names " << subject << ", not a packet of " << board->bbsName;
    EXPECT_EQ(bytes, messageBytes({subject, 1, 234, 1, 1, 234, static_cast<int16_t>(board->node), 0x0191, "1:234/1",
                                   board->address}))
        << "not a whole message of " << board->bbsName;
    EXPECT_TRUE(packetsNamed[origin].insert(subject).second) << subject << " named twice";
    const std::string packet = readFile(subject);
    const std::string serial = subject.substr(subject.size() - 3);
    EXPECT_EQ(packet, boardList(board->bbsName, "R" + std::to_string(std::stoi(serial)), 3)) << subject;
  }
  EXPECT_EQ(numbers.size(), 2u * kRunsEach);
  for (const SharingBoard& board : boards) {
    EXPECT_EQ(packetsNamed[board.node].size(), static_cast<size_t>(kRunsEach)) << board.bbsName;
    for (const std::string& name : listNames(board.root + "/data"))
      EXPECT_FALSE(isScratchName(name)) << board.bbsName << ": " << name;
  }
}

// ---------------------------------------------------------------------------------------
// Other accounts on the host.

constexpr uid_t kNobody = 65534;

// Every regular file and folder under a folder, the folder included.
std::vector<std::filesystem::path> treeOf(const std::string& root) {
  std::vector<std::filesystem::path> paths{root};
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) paths.push_back(e.path());
  return paths;
}

// A process of the account `nobody` that opens every file it may read and holds an
// exclusive lock on each (flock needs no write access). Ended by its id when it goes.
class ReaderHoldingLocks {
 public:
  explicit ReaderHoldingLocks(const std::vector<std::filesystem::path>& files) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      int held = 0, lockFilesOpened = 0;
      if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
        for (const auto& file : files) {
          const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
          if (fd < 0) continue;
          if (isLockFileName(file.filename().string())) ++lockFilesOpened;
          if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ++held;
        }
      } else {
        held = -1;
      }
      const int report[2] = {held, lockFilesOpened};
      if (::write(ready[1], report, sizeof report) != sizeof report) ::_exit(1);
      char byte;
      while (::read(release[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    int report[2] = {-1, 0};
    if (pid_ > 0 && ::read(ready[0], report, sizeof report) == sizeof report) {
      held_ = report[0];
      lockFilesOpened_ = report[1];
    }
    ::close(ready[0]);
  }
  ~ReaderHoldingLocks() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ReaderHoldingLocks(const ReaderHoldingLocks&) = delete;
  ReaderHoldingLocks& operator=(const ReaderHoldingLocks&) = delete;
  int held() const { return held_; }  // -1 when the account could not be taken
  int lockFilesOpened() const { return lockFilesOpened_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  int held_ = -1;
  int lockFilesOpened_ = 0;
};

// Attack: another account (`nobody`) that may read the board's files, as earlier
// versions made them (0644, folders 0755), opens each one read-only and holds an
// exclusive lock on it (`flock -x`). Must: every run, outbound and inbound, exits 0 at
// once, without waiting for the locks; the reader cannot even open the lock files.
TEST(HostileEnvironmentTest, AnAccountThatMayOnlyReadTheFilesCannotStopOrHoldUpARun) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another account needs root (CI runs the tests as root)";
  TempDir dir;
  prepareNodeWithScores(dir.path(), 4);
  ASSERT_EQ(runIn(dir.path(), {"-IBBSOUT"}, RunStreams::Captured).status, 0);
  writeFile("netmail/0.msg", "*****");  // the probe of a run that was killed
  for (const auto& path : treeOf(dir.path())) {
    if (isLockFileName(path.filename().string())) continue;
    ::chmod(path.c_str(), std::filesystem::is_directory(path) ? 0755 : 0644);
  }
  writeFile("game/QUORBA.PLK", "QUORBA.PLK");
  writeFile("game/QUORBA.IBT", boardList("Game", "M", 4));
  // How long a run takes here without the reader (a sanitizer build is slower).
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(runIn(dir.path(), {"-IBBSIN"}, RunStreams::Captured).status, 0);
  const auto usual = std::chrono::steady_clock::now() - before;
  ReaderHoldingLocks reader(treeOf(dir.path()));
  ASSERT_GE(reader.held(), 4) << "the reader holds the configuration, the log, the packet serial, the probe";
  EXPECT_EQ(reader.lockFilesOpened(), 0);

  for (const std::string word : {"-IBBSOUT", "-IBBSIN"}) {
    const auto started = std::chrono::steady_clock::now();
    BoundedResult run = runIn(dir.path(), {word}, RunStreams::Captured);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(run.timedOut) << word;
    EXPECT_EQ(run.status, 0) << word << ": " << run.errors;
    // A run that waited for a lock would take two seconds more.
    EXPECT_LT(took, usual * 2 + std::chrono::milliseconds(1000)) << word << " waited for the reader's locks";
  }
  EXPECT_EQ(readFile("data/QRI00005.002"), boardList("Test Board", "M", 4));
  EXPECT_EQ(logLines(readFile("log/QRB-IBBS.LOG")).back().find("ERROR"), std::string::npos);
}

// Attack: an account outside the board's group reads what it finds. Must: no file the
// program makes in a cycle of a node and its co-ordinator gives it any access; only
// packets, messages and the list the game shows can be read by the board's group.
TEST(HostileEnvironmentTest, TheFilesARunMakesGiveNoAccessToOtherAccounts) {
  TempDir dir;
  prepareNodeWithScores(dir.path(), 4);
  ASSERT_EQ(runIn(dir.path(), {"-IBBSOUT"}, RunStreams::Captured).status, 0);
  writeFile("inbound/QRO00005.001", scoreList(11, "League"));
  ASSERT_EQ(runIn(dir.path(), {"-IBBSIN"}, RunStreams::Captured).status, 0);
  const std::set<std::string> forTheGroup = {"QRI00005.001", "2.msg", "TOP-IBBS.DAT"};
  size_t seen = 0;
  for (const auto& path : treeOf(dir.path())) {
    if (!std::filesystem::is_regular_file(path)) continue;
    const std::string name = path.filename().string();
    if (name == "QUORBA.IBT" || name == "QRB-IBBS.CFG") continue;  // the test's own files
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const mode_t expected = forTheGroup.count(name) ? 0640 : 0600;
    EXPECT_EQ(st.st_mode & 0777, expected & ~::umask(::umask(0))) << path;
    ++seen;
  }
  EXPECT_GE(seen, 6u) << "the log, the packet serial, the packet, the message, the list, the lock files";
}

// ---------------------------------------------------------------------------------------
// Setup.

// Attack: a folder of 61 characters typed into a 60-character field. Must: not cut
// without a word (the program would then work in another folder) but refused on saving
// with "Too long - at most 60 characters" on row 23 in light red, the edits kept.
TEST(HostileEnvironmentTest, AFolderTooLongForItsFieldIsRefusedInSetup) {
  TempDir dir;
  const std::string folder = "C:\\" + std::string(58, 'N');  // 61 characters
  SetupSession s;
  s.run("C\nA\n1:2/3\nF\n" + folder + "\nQ\n");
  const std::string message = "Too long - at most 60 characters";
  expectCells(s.lastScreen(), 23, 1, message, colourRun(message, 'c'));
  EXPECT_EQ(s.lastScreen().line(8), "(F) *.MSG Path: " + folder) << "the edit is kept";
  EXPECT_FALSE(fileExists("QRB-IBBS.CFG")) << "nothing is saved";
}

}  // namespace
}  // namespace qrb::test
