// What the host does to the files around a run, one attack a row: a BAD folder that
// cannot take a refused packet, a live run's scratch files seen from another PID
// namespace, a damaged history beside the bulletins, files whose sysop gave them their
// mode and group, and a log too large to hold in memory many times over. Each row runs
// the built programs, bounded in time, with a good packet behind the attack where there
// is a packet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "run/league/league_test_data.h"
#include "support/bounded_run.h"
#include "support/hostile_board.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // its shadow memory needs far more than the limit
#else
constexpr bool kAddressSanitizer = false;
#endif

// The same number is written out in the --reuid and --regid arguments of runAsBoardAccount. A
// change here has to be made there too, or the board would belong to one account and the program
// would run as another.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The co-ordinator 1:100/1 with nodes 2 and 3, or node 1:100/2 of it, in `root`.
void makeBoard(const std::string& root, bool coordinator) {
  makeHostileBoard(root, coordinator);
  // Both kinds of board start with a list marked "Old", so a row that delivers scoreList(11,
  // "New") can tell a replaced list from an untouched one.
  writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
}

BoundedResult run(const std::string& root, std::vector<std::string> arguments, std::string program = {},
                  long long addressSpaceLimit = -1) {
  BoundedRun r{root, std::move(arguments), "\n"};
  r.program = std::move(program);
  r.addressSpaceLimit = addressSpaceLimit;
  return runBounded(r, 60);
}

// Runs qrb-ibbs in `root` as the account `nobody` when the tests run as root (who may
// write any folder whatever its mode): the board is given to that account, the program
// copied into it.
BoundedResult runAsBoardAccount(const std::string& root, const std::string& word) {
  if (::geteuid() != 0) return run(root, {word});
  const char* setpriv = "/usr/bin/setpriv";
  if (::access(setpriv, X_OK) != 0) {
    ADD_FAILURE() << "setpriv (util-linux) is missing: it runs the program as another account";
    return {};
  }
  // This comes before the walk below, so the copy changes hands with the rest of the board. A row
  // may call this twice on one root, and without overwrite_existing the second copy would throw.
  fs::copy_file(QRB_BINARY, root + "/qrb-ibbs", fs::copy_options::overwrite_existing);
  // The recursive walk yields what is inside the root but not the root itself, so the root needs
  // its own chown.
  if (::chown(root.c_str(), kNobody, kNogroup) != 0) ADD_FAILURE() << root;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // lchown changes a symbolic link itself and leaves its target, which may lie outside the
    // board, alone.
    if (::lchown(e.path().c_str(), kNobody, kNogroup) != 0) ADD_FAILURE() << e.path();
  }
  // setpriv becomes the program that is started, and the real command follows its options.
  // --clear-groups drops root's supplementary groups, which would otherwise stay with the process
  // after the change of user.
  return run(root, {"--reuid=65534", "--regid=65534", "--clear-groups", root + "/qrb-ibbs", word}, setpriv);
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one byte after each hit, so overlapping matches count: "aa" stands twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct FileMode {
  mode_t mode;
  gid_t group;
};
FileMode modeOf(const std::string& path) {
  struct stat st{};
  ::stat(path.c_str(), &st);
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100664 becomes
  // 0664. If stat fails, the zeroed struct gives mode 0, which cannot pass for an expected 0664.
  return {st.st_mode & 07777, st.st_gid};
}

// A scratch file named with a process id that means nothing here (as a run in another
// PID namespace names its own) whose writer still holds its lock; the lock goes with
// the object.
struct LiveScratch {
  std::string path;
  int fd = -1;
  LiveScratch(const std::string& folder, pid_t otherNamespacePid) {
    path = folder + "/.qrb-" + std::to_string(otherNamespacePid) + "-0badf00d.new";
    writeFile(path, "half a file");
    // An flock belongs to the open file description, which a forked child shares. O_CLOEXEC keeps
    // the started program from carrying this descriptor along, so the lock stays with the test and
    // the program meets it as somebody else's.
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ADD_FAILURE() << "cannot hold " << path;
  }
  ~LiveScratch() {
    if (fd >= 0) ::close(fd);
  }
};

// Returns a process id that belongs to no process: the child exits at once and waitpid reaps it.
// Unreaped, it would stay a zombie, and its id would still count as existing.
pid_t endedProcess() {
  pid_t pid = ::fork();
  // _exit skips the exit handlers and the flushing of stdio buffers that the child inherited from
  // the test process.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// One row: `coordinator` picks the board that is built, then `runAndCheck` plants the attack, runs
// the programs and checks the outcome. `name` is handed back to it as `row` to label failures.
struct Attack {
  const char* name;
  bool coordinator;
  std::function<void(const std::string& root, const std::string& row)> runAndCheck;
};

std::vector<Attack> attacks() {
  std::vector<Attack> rows;

  rows.push_back({"a BAD folder that cannot be written (0555) when a forged packet is refused", true,
                  [](const std::string& root, const std::string& row) {
                    std::string forged = boardList("Node Two", "T", 10);
                    // Records are 74 bytes long, so record 5 starts at 4 * 74 = 296, and its
                    // 25-byte name, 10 bytes in, fills bytes 306 to 330. The four records before
                    // it still name Node Two.
                    forged.replace(4 * 74 + 10, 25, blankPadded("Node Three", 25));  // record 5 names another board
                    writeFile(root + "/inbound/QRI00002.001", forged);
                    writeFile(root + "/inbound/QRI00003.001", boardList("Node Three", "R", 10));
                    makeDirs(root + "/inbound/BAD");
                    for (int pass = 1; pass <= 2; ++pass) {
                      // The first good packet was consumed in pass 1. The new one carries other
                      // scores, so the league data can show that the second run filed something
                      // too.
                      if (pass == 2) writeFile(root + "/inbound/QRI00003.002", boardList("Node Three", "S", 10));
                      fs::permissions(root + "/inbound/BAD", fs::perms(0555));
                      BoundedResult in = runAsBoardAccount(root, "-IBBSIN");
                      ASSERT_FALSE(in.timedOut) << row;
                      EXPECT_EQ(in.status, 0) << row << ", run " << pass << ": " << in.errors;
                      EXPECT_EQ(readFile(root + "/inbound/QRI00002.001"), forged) << row << ": the packet stays";
                      const std::string log = readFile(root + "/log/QRB-IBBS.LOG");
                      // The log grows over both passes, so a count of one after pass 2 means that
                      // the second run did not report the same packet again.
                      EXPECT_EQ(occurrences(log, "Kept Inbound File: QRI00002.001 - BAD cannot take it\r\n"), 1u)
                          << row << ", logged by the first run alone:\n" << log;
                      EXPECT_EQ(occurrences(log, "Refused Inbound File: QRI00002.001"), 1u) << row << log;
                      EXPECT_EQ(log.find("ERROR:"), std::string::npos) << row << log;
                      // The whole file is compared, so this also shows that no record of the
                      // forged packet was filed.
                      EXPECT_EQ(readFile(root + "/QRB-IBBS.DAT"), boardList("Node Three", pass == 1 ? "R" : "S", 10))
                          << row << ": the good packet behind it is filed";
                    }
                  }});

  rows.push_back({"a live run's scratch files named with a process id of another PID namespace", false,
                  [](const std::string& root, const std::string& row) {
                    // The live and the dead files share this id, and no process has it. Only the
                    // held lock tells them apart: a cleanup that went by the process id alone
                    // would take both.
                    const pid_t elsewhere = endedProcess();
                    // Held by pointer because a copied LiveScratch would share the descriptor, and
                    // destroying either copy would close it and drop the lock. The vector lives to
                    // the end of the row, so the locks outlast both runs and the checks.
                    std::vector<std::unique_ptr<LiveScratch>> live;
                    std::vector<std::string> dead;
                    for (const std::string& folder : {root, root + "/data", root + "/netmail", root + "/game"}) {
                      live.push_back(std::make_unique<LiveScratch>(folder, elsewhere));
                      dead.push_back(folder + "/.qrb-" + std::to_string(elsewhere) + "-0dead000.new");
                      writeFile(dead.back(), "left by a run that was killed");
                    }
                    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
                    // The records go in under the name "Game" and are expected in the outgoing
                    // packet under "Node Two".
                    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", 3));
                    writeFile(root + "/inbound/QRO00002.001", scoreList(11, "New"));
                    for (const std::string word : {"-IBBSOUT", "-IBBSIN"}) EXPECT_EQ(run(root, {word}).status, 0) << row;
                    EXPECT_EQ(readFile(root + "/data/QRI00002.001"), boardList("Node Two", "L", 3)) << row;
                    EXPECT_EQ(readFile(root + "/game/TOP-IBBS.DAT"), scoreList(11, "New")) << row;
                    for (const auto& scratch : live)
                      EXPECT_TRUE(fileExists(scratch->path) && readFile(scratch->path) == "half a file")
                          << row << ": " << scratch->path << " was taken from its writer";
                    for (const std::string& path : dead) EXPECT_FALSE(fileExists(path)) << row << ": " << path;
                  }});

#ifdef QRB_BULLETIN_BINARY
  rows.push_back({"a damaged history of taken packets beside the bulletins", true,
                  [](const std::string& root, const std::string& row) {
                    // Sixteen bytes are as many as a whole history header, so the file is not
                    // merely cut short: its signature ends in X where a real one has E.
                    writeFile(root + "/QRB-DUPE.DAT", "QRB-DUPX" + std::string(8, '\x7f'));
                    makeDirs(root + "/www");
                    BoundedResult made = run(root, {"--html", "www/league.html"}, QRB_BULLETIN_BINARY);
                    // The damage is reported on the error output, yet the run counts as a success
                    // and the page is still made.
                    EXPECT_EQ(made.status, 0) << row << ": " << made.errors;
                    EXPECT_NE(made.errors.find("QRB-DUPE.DAT: not a history of taken packets"), std::string::npos)
                        << row << ": " << made.errors;
                    // A missing page is read as empty text, so the two searches below fail under
                    // the row's name instead of an exception ending the row.
                    const std::string page = fileExists(root + "/www/league.html") ? readFile(root + "/www/league.html") : "";
                    EXPECT_NE(page.find("<td>Node Two</td><td>1:100/2</td>"), std::string::npos) << row;
                    EXPECT_NE(page.find("<td>unknown</td>"), std::string::npos) << row;
                  }});

  rows.push_back({"a league list and a bulletin whose sysop gave them their mode and group", false,
                  [](const std::string& root, const std::string& row) {
                    // Root can hand a file to a foreign group, which a newly created replacement
                    // would not have by itself. Another account may be refused that, so it uses
                    // its own group.
                    const gid_t group = ::geteuid() == 0 ? kNogroup : ::getegid();
                    makeDirs(root + "/www");
                    writeFile(root + "/www/league.txt", "old page");
                    for (const std::string& path : {root + "/game/TOP-IBBS.DAT", root + "/www/league.txt"}) {
                      // An owner of -1 tells chown to leave the owner as it is and change the
                      // group alone.
                      ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0) << path;
                      ASSERT_EQ(::chmod(path.c_str(), 0664), 0) << path;
                    }
                    writeFile(root + "/inbound/QRO00002.001", scoreList(11, "New"));
                    EXPECT_EQ(run(root, {"-IBBSIN"}).status, 0) << row;
                    EXPECT_EQ(readFile(root + "/game/TOP-IBBS.DAT"), scoreList(11, "New")) << row;
                    EXPECT_EQ(run(root, {"--ascii", "www/league.txt"}, QRB_BULLETIN_BINARY).status, 0) << row;
                    // Shows that the page was really rewritten; on an untouched file the mode and
                    // group checks below would prove nothing.
                    EXPECT_NE(readFile(root + "/www/league.txt"), "old page") << row;
                    for (const std::string& path : {root + "/game/TOP-IBBS.DAT", root + "/www/league.txt"}) {
                      EXPECT_EQ(modeOf(path).mode, 0664u) << row << ": " << path;
                      EXPECT_EQ(modeOf(path).group, group) << row << ": " << path;
                    }
                  }});
#endif

#ifdef QRB_VIEW_BINARY
  rows.push_back({"a log of 24 MB given to qrb-view, as text and as JSON, under a 96 MB address space", false,
                  [](const std::string& root, const std::string& row) {
                    if (kAddressSanitizer) return;
                    const std::string line = ">12-21-2026 08:10:57 QR202 Packet to Node 1:234/1, attached to 12.MSG\r\n";
                    std::string log;
                    // Reserving the full size up front spares the repeated reallocation and
                    // copying of a growing 24 MB string.
                    log.reserve(24u << 20);
                    while (log.size() + line.size() <= (24u << 20)) log += line;
                    writeFile(root + "/log/QRB-IBBS.LOG", log);
                    // The limit is four times the size of the log and has to hold the program
                    // itself as well. The output is collected in the test process, outside that
                    // limit.
                    BoundedResult shown = run(root, {"log/QRB-IBBS.LOG"}, QRB_VIEW_BINARY, 96LL << 20);
                    EXPECT_EQ(shown.signal, 0) << row;
                    EXPECT_EQ(shown.status, 0) << row << ": " << shown.errors;
                    const size_t lines = log.size() / line.size();
                    // One byte fewer is expected for each line, as when CR LF is shown as LF, plus
                    // one heading. With 71-byte lines the log holds 354448 of them in 25165808
                    // bytes, so 24811360 bytes of lines and a 49-byte heading make 24811409.
                    EXPECT_EQ(shown.output.size(), log.size() - lines + std::string("log/QRB-IBBS.LOG: ").size() +
                                                       std::string("the activity log, ").size() +
                                                       std::to_string(lines).size() + std::string(" lines\n").size())
                        << row;
                    BoundedResult json = run(root, {"--json", "log/QRB-IBBS.LOG"}, QRB_VIEW_BINARY, 96LL << 20);
                    EXPECT_EQ(json.signal, 0) << row << ", --json";
                    EXPECT_EQ(json.status, 0) << row << ", --json: " << json.errors;
                    // These are the closing lines of the JSON, so finding them shows that the
                    // output was not broken off. lastLineEnded is true because the log ends in a
                    // complete CR LF.
                    EXPECT_NE(json.output.find("\"lastLineEnded\": true,\n  \"error\": null\n}\n"), std::string::npos)
                        << row << ", --json";
                  }});
#endif
  return rows;
}

TEST(HostileFilesTest, WhatTheHostDoesToTheFilesAroundARunNeverStopsOrHarmsIt) {
  for (const Attack& attack : attacks()) {
    // Puts the row's name on failures raised in the helpers, such as runAsBoardAccount and
    // LiveScratch, which do not know which row called them.
    SCOPED_TRACE(attack.name);
    TempDir dir;
    makeBoard(dir.path(), attack.coordinator);
    try {
      // A failed ASSERT inside a row returns from its lambda alone, and the catch stops exceptions
      // here, so neither keeps later rows from running.
      attack.runAndCheck(dir.path(), attack.name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << attack.name << ": " << e.what();  // a file that is not there; the next row still runs
    }
  }
}

}  // namespace
}  // namespace qrb::test
