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
#include "support/board_account.h"
#include "support/bounded_run.h"
#include "support/hostile_board.h"
#include "support/test_mount.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // its shadow memory needs far more than the limit
#else
// The two rows that cap a program at 96 MB of address space return at once when this is true, so
// in such a build they pass without having checked anything.
constexpr bool kAddressSanitizer = false;
#endif

// The co-ordinator 1:100/1 with nodes 2 and 3, or node 1:100/2 of it, in `root`.
void makeBoard(const std::string& root, bool coordinator) {
  // The score list goes in last and holds 11 records marked "Old". A row that files an inbound
  // list marked "New" can then tell a replaced list from one that was left alone.
  makeHostileBoard(root, coordinator);
  writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
}

// Hands one program run to runBounded with a bound of 60. The rows that give qrb-ibbs its switches
// leave `program` empty, the bulletin and viewer rows name their binary, and a limit of -1 stands
// wherever a row sets no address space of its own. The default input is a single line end.
BoundedResult run(const std::string& root, std::vector<std::string> arguments, std::string program = {},
                  long long addressSpaceLimit = -1, std::string input = "\n") {
  BoundedRun r{root, std::move(arguments), std::move(input)};
  r.program = std::move(program);
  r.addressSpaceLimit = addressSpaceLimit;
  return runBounded(r, 60);
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa". The log checks use it to tell a line written once from a line written
// by each run.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Permission bits and group of a file, taken together so that a row can compare both after a
// program has replaced the file.
struct FileMode {
  mode_t mode;
  gid_t group;
};
FileMode modeOf(const std::string& path) {
  // Zeroed first because the result of stat is not looked at: for a missing file the mode stays 0,
  // which differs from each mode the rows expect, so the comparison fails instead of reading stray
  // memory.
  struct stat st{};
  ::stat(path.c_str(), &st);
  // The mask drops the file type but keeps setuid, setgid and sticky, so a folder expected to be
  // 0750 does not pass as 02750.
  return {st.st_mode & 07777, st.st_gid};
}

// The board's binkd.cfg with its session password, open to the board's account alone:
// whole records of score-list length, so that a list read through a link to it is read.
std::string plantSecret(const std::string& root) {
  // One line is 32 bytes and the target is 11 * 74 = 814, so the loop stops at 26 lines (832
  // bytes) and the cut leaves 25 whole lines and 14 characters. Each 74-byte record then holds the
  // password unbroken at least once, and a single leaked record is enough to be found.
  std::string secret;
  while (secret.size() < 11 * 74) secret += "node 1:100/2 127.0.0.1 SECRETPW\n";
  secret.resize(11 * 74);
  makeDirs(root + "/etc");
  writeFile(root + "/etc/binkd.cfg", secret);
  ::chmod((root + "/etc/binkd.cfg").c_str(), 0600);
  return secret;
}

// The files below `root` that hold the password, but for binkd.cfg itself.
std::vector<std::string> filesWithSecret(const std::string& root) {
  // The paths are returned, not a yes or no, so that a comparison with an empty list prints which
  // files leaked.
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Links are passed over before the type is asked for, because is_regular_file follows them: a
    // planted link would lead back to binkd.cfg and be reported as a leak. The password's own file
    // is left out by its path, so `root` must be spelled as it was when the file was planted.
    if (e.is_symlink() || !e.is_regular_file() || e.path() == root + "/etc/binkd.cfg") continue;
    if (readFile(e.path()).find("SECRETPW") != std::string::npos) found.push_back(e.path().string());
  }
  return found;
}

// The failure's code and reason as qrb-ibbs writes them to standard error.
bool failedWith(const BoundedResult& r, const std::string& code, const std::string& reason) {
  // The colon and blank after the code keep a shorter code from matching the start of a longer
  // one. Code and reason are searched for separately, so their order is not checked, and an exit
  // status other than 1 fails even with the right text.
  return r.status == 1 && r.errors.find(code + ": ") != std::string::npos && r.errors.find(reason) != std::string::npos;
}

// A file of `bytes` bytes that holds nothing but a hole (it takes no room on disk).
void sparseFile(const std::string& path, off_t bytes) {
  // Created empty and then grown by truncate, so the size is `bytes` while the contents read as
  // zero bytes. That lets a 4 GB file stand on a 1 MiB file system. A failure is recorded but does
  // not end the row.
  writeFile(path, "");
  if (::truncate(path.c_str(), bytes) != 0) ADD_FAILURE() << "cannot make " << path << " sparse";
}

// The umask for the runs of a scope (the child processes take it over), the test's own
// again afterwards.
struct RunUmask {
  // The umask belongs to the whole process, so files the test itself makes inside the scope fall
  // under it as well, not the child programs alone.
  mode_t before;
  // umask sets the new mask and returns the old one in a single call, which is how `before` gets
  // the value the destructor puts back.
  explicit RunUmask(mode_t mask) : before(::umask(mask)) {}
  ~RunUmask() { ::umask(before); }
};

// A scratch file named with a process id that means nothing here (as a run in another
// PID namespace names its own) whose writer still holds its lock; the lock goes with
// the object.
struct LiveScratch {
  // The lock is an flock, tied to the open file and not to a process id. It holds until the
  // descriptor is closed, so the object must outlive the runs that are to find the file in use.
  std::string path;
  int fd = -1;
  LiveScratch(const std::string& folder, pid_t otherNamespacePid) {
    // The same name pattern as the abandoned files in the row below, but with another last part,
    // so both kinds can lie in one folder under one process id.
    path = folder + "/.qrb-" + std::to_string(otherNamespacePid) + "-0badf00d.new";
    writeFile(path, "half a file");
    // O_CLOEXEC keeps the descriptor out of the programs the test starts. A child that inherited
    // it would share the open file, and with it the lock.
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ADD_FAILURE() << "cannot hold " << path;
  }
  ~LiveScratch() {
    if (fd >= 0) ::close(fd);
  }
};

// Gives a process id that has just been in use and is free again: the child ends at once and
// waitpid reaps it, so not even a zombie answers to the number. A program that asks whether this
// process lives is told no.
pid_t endedProcess() {
  pid_t pid = ::fork();
  // _exit and not exit, so that the child does not run the test program's exit handlers or flush
  // its buffered output a second time.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// One row of the table. `name` is both the row's title and the text its checks print,
// `coordinator` chooses the board that is laid out first, and `runAndCheck` then plants the
// attack, runs the programs and checks what is left.
struct Attack {
  const char* name;
  bool coordinator;
  std::function<void(const std::string& root, const std::string& row)> runAndCheck;
};

// Builds the table without running anything. Rows for the bulletin and view programs are present
// only when the build names those binaries, and some rows return early where they lack root or run
// under the address sanitizer.
std::vector<Attack> attacks() {
  std::vector<Attack> rows;

  rows.push_back({"a BAD folder that cannot be written (0555) when a forged packet is refused", true,
                  [](const std::string& root, const std::string& row) {
                    std::string forged = boardList("Node Two", "T", 10);
                    // Overwrites 25 bytes at offset 4 * 74 + 10 = 306 with a name padded to the
                    // same 25, so the packet keeps its length and only its contents give cause to
                    // refuse it.
                    forged.replace(4 * 74 + 10, 25, blankPadded("Node Three", 25));  // record 5 names another board
                    writeFile(root + "/inbound/QRI00002.001", forged);
                    writeFile(root + "/inbound/QRI00003.001", boardList("Node Three", "R", 10));
                    makeDirs(root + "/inbound/BAD");
                    // Two runs over the same stuck packet: the first has to log that it was kept,
                    // the second has to meet it again without logging it again.
                    for (int pass = 1; pass <= 2; ++pass) {
                      // A new good packet for the second run. Without it the league would still
                      // hold the first run's "R" records, and nothing would show that the second
                      // run got past the refused packet.
                      if (pass == 2) writeFile(root + "/inbound/QRI00003.002", boardList("Node Three", "S", 10));
                      fs::permissions(root + "/inbound/BAD", fs::perms(0555));
                      // Run under the board's account because root is not held back by mode 0555
                      // and could write to BAD all the same.
                      BoundedResult in = runAsBoardAccount(root, "-IBBSIN");
                      ASSERT_FALSE(in.timedOut) << row;
                      EXPECT_EQ(in.status, 0) << row << ", run " << pass << ": " << in.errors;
                      EXPECT_EQ(readFile(root + "/inbound/QRI00002.001"), forged) << row << ": the packet stays";
                      const std::string log = readFile(root + "/log/QRB-IBBS.LOG");
                      // The log is read whole after each run and the count stays at 1, so after
                      // run 2 it proves that the second run added no line.
                      EXPECT_EQ(occurrences(log, "Kept Inbound File: QRI00002.001 - BAD cannot take it\r\n"), 1u)
                          << row << ", logged by the first run alone:\n" << log;
                      EXPECT_EQ(occurrences(log, "Refused Inbound File: QRI00002.001"), 1u) << row << log;
                      EXPECT_EQ(log.find("ERROR:"), std::string::npos) << row << log;
                      EXPECT_EQ(readFile(root + "/QRB-IBBS.DAT"), boardList("Node Three", pass == 1 ? "R" : "S", 10))
                          << row << ": the good packet behind it is filed";
                    }
                  }});

  rows.push_back({"a live run's scratch files named with a process id of another PID namespace", false,
                  [](const std::string& root, const std::string& row) {
                    // Live and dead files share this one id, so the id cannot tell them apart. The
                    // lock is the only sign that a writer is still at work.
                    const pid_t elsewhere = endedProcess();
                    // Held by pointer so that a growing vector moves pointers only. Copied objects
                    // would share a descriptor, and the destructor of the old copy would close it
                    // and drop the lock.
                    std::vector<std::unique_ptr<LiveScratch>> live;
                    std::vector<std::string> dead;
                    for (const std::string& folder : {root, root + "/data", root + "/netmail", root + "/game"}) {
                      live.push_back(std::make_unique<LiveScratch>(folder, elsewhere));
                      dead.push_back(folder + "/.qrb-" + std::to_string(elsewhere) + "-0dead000.new");
                      writeFile(dead.back(), "left by a run that was killed");
                    }
                    // Flag and list give the outbound run a packet to write in data, and the
                    // inbound score list gives the other run a file to replace in the game folder,
                    // so both runs do real work beside the scratch files.
                    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
                    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", 3));
                    writeFile(root + "/inbound/QRO00002.001", scoreList(11, "New"));
                    for (const std::string word : {"-IBBSOUT", "-IBBSIN"}) EXPECT_EQ(run(root, {word}).status, 0) << row;
                    // The list was written under the name "Game" and is expected to go out under
                    // the board's own name, "Node Two", with the same three records.
                    EXPECT_EQ(readFile(root + "/data/QRI00002.001"), boardList("Node Two", "L", 3)) << row;
                    EXPECT_EQ(readFile(root + "/game/TOP-IBBS.DAT"), scoreList(11, "New")) << row;
                    for (const auto& scratch : live)
                      EXPECT_TRUE(fileExists(scratch->path) && readFile(scratch->path) == "half a file")
                          << row << ": " << scratch->path << " was taken from its writer";
                    // Checked after both runs, so it does not matter which of the two cleared a
                    // folder, as long as none of the four keeps an abandoned file.
                    for (const std::string& path : dead) EXPECT_FALSE(fileExists(path)) << row << ": " << path;
                  }});

  // The game's account may write the game folder: what it puts at a game file's name
  // is never followed. A link to the board's binkd.cfg (the session password, 0600)
  // must not be read into a packet, the league or a bulletin, nor written; a dangling
  // link must not make a file of the board's account where it points.
  for (const bool coordinator : {true, false}) {
    // The same attack on both kinds of board, which differ here only in the error code expected:
    // 015 on the co-ordinator, 013 on a node. The lambda captures the choice by value, because the
    // loop variable is gone by the time the row runs.
    rows.push_back({coordinator ? "QUORBA.IBT a link to the board's binkd.cfg on the co-ordinator, the flag set"
                                : "QUORBA.IBT a link to the board's binkd.cfg on a node, the flag set",
                    coordinator, [coordinator](const std::string& root, const std::string& row) {
                      const std::string secret = plantSecret(root);
                      writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
                      // A relative target is resolved from the folder that holds the link, so
                      // ../etc seen from game is the etc folder under `root`.
                      ASSERT_EQ(::symlink("../etc/binkd.cfg", (root + "/game/QUORBA.IBT").c_str()), 0) << row;
                      // The second run shows that the first left the flag in place. Had the flag
                      // been cleared, the next run would have had no news to send and the failure
                      // would have gone quiet.
                      for (int pass = 1; pass <= 2; ++pass) {
                        BoundedResult out = run(root, {"-IBBSOUT"});
                        EXPECT_TRUE(failedWith(out, coordinator ? "ERROR:015" : "ERROR:013",
                                               "/game/QUORBA.IBT: a symbolic link; nothing is read through it"))
                            << row << ", run " << pass << ": " << out.errors;
                        EXPECT_TRUE(fileExists(root + "/game/QUORBA.PLK")) << row << ": the failure shows on every run";
                      }
                      // Searches the whole tree, the log included, so the secret is caught
                      // wherever a program may have copied it.
                      EXPECT_EQ(filesWithSecret(root), std::vector<std::string>{}) << row;
                      EXPECT_EQ(readFile(root + "/etc/binkd.cfg"), secret) << row;
                      EXPECT_EQ(listNames(root + "/data"), std::vector<std::string>{}) << row;
                      EXPECT_EQ(listNames(root + "/netmail"), std::vector<std::string>{}) << row;
                    }});
  }

  rows.push_back({"QUORBA.PLK a link to the board's binkd.cfg when a node packet is filed", true,
                  [](const std::string& root, const std::string& row) {
                    // The contents are kept for comparison, since here the danger is a write:
                    // raising the news flag through the link would overwrite the password file.
                    const std::string secret = plantSecret(root);
                    ASSERT_EQ(::symlink("../etc/binkd.cfg", (root + "/game/QUORBA.PLK").c_str()), 0) << row;
                    writeFile(root + "/inbound/QRI00002.001", boardList("Node Two", "T", 10));
                    // Filing a node's packet on the co-ordinator has to raise the news flag. That
                    // step meets the link and ends the run with ERROR:010.
                    BoundedResult in = run(root, {"-IBBSIN"});
                    EXPECT_TRUE(failedWith(in, "ERROR:010", "/game/QUORBA.PLK: a symbolic link; nothing is written through it"))
                        << row << ": " << in.errors;
                    EXPECT_EQ(readFile(root + "/etc/binkd.cfg"), secret) << row;
                    EXPECT_TRUE(fileExists(root + "/inbound/QRI00002.001")) << row << ": the packet waits";
                    // An outbound run takes the link for no flag and deletes it; then the packet is filed.
                    EXPECT_EQ(run(root, {"-IBBSOUT"}).status, 0) << row;
                    // The packet that stopped the run before is taken now, which proves that the
                    // failed run neither lost it nor marked it as already filed.
                    EXPECT_EQ(run(root, {"-IBBSIN"}).status, 0) << row;
                    EXPECT_EQ(readFile(root + "/QRB-IBBS.DAT"), boardList("Node Two", "T", 10)) << row;
                    EXPECT_EQ(readFile(root + "/etc/binkd.cfg"), secret) << row;
                  }});

  rows.push_back({"QUORBA.PLK a link to the board's binkd.cfg on a node with a local list", false,
                  [](const std::string& root, const std::string& row) {
                    const std::string secret = plantSecret(root);
                    ASSERT_EQ(::symlink("../etc/binkd.cfg", (root + "/game/QUORBA.PLK").c_str()), 0) << row;
                    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", 3));
                    // The first run deletes the link and logs it; the second finds no flag at all.
                    // That is why the log line below is counted once after two runs.
                    for (int pass = 1; pass <= 2; ++pass) EXPECT_EQ(run(root, {"-IBBSOUT"}).status, 0) << row;
                    EXPECT_EQ(listNames(root + "/data"), std::vector<std::string>{}) << row << ": a link is no news";
                    // symlink_status looks at the link itself. A plain exists would follow it, and
                    // a dangling link would then look like a deleted one.
                    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/game/QUORBA.PLK"))) << row;
                    EXPECT_EQ(occurrences(readFile(root + "/log/QRB-IBBS.LOG"),
                                          "News Flag Deleted: QUORBA.PLK was a symbolic link\r\n"),
                              1u)
                        << row;
                    EXPECT_EQ(readFile(root + "/etc/binkd.cfg"), secret) << row;
                  }});

  rows.push_back({"dangling links at QUORBA.PLK and, the flag set, at QUORBA.IBT", false,
                  [](const std::string& root, const std::string& row) {
                    // The folder the links point into has to exist. Otherwise a program that did
                    // follow a link could make no file there, and the check for an empty etc would
                    // prove nothing.
                    makeDirs(root + "/etc");
                    ASSERT_EQ(::symlink("../etc/made-by-a-run", (root + "/game/QUORBA.PLK").c_str()), 0) << row;
                    EXPECT_EQ(run(root, {"-IBBSOUT"}).status, 0) << row;
                    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/game/QUORBA.PLK"))) << row;
                    // The first link was the flag itself and is gone by now, so a real flag is set
                    // to make the second run open the list.
                    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
                    ASSERT_EQ(::symlink("../etc/made-too", (root + "/game/QUORBA.IBT").c_str()), 0) << row;
                    BoundedResult out = run(root, {"-IBBSOUT"});
                    EXPECT_TRUE(failedWith(out, "ERROR:013", "/game/QUORBA.IBT: a symbolic link")) << row << ": " << out.errors;
                    EXPECT_EQ(listNames(root + "/etc"), std::vector<std::string>{}) << row << ": a file made where a link points";
                    EXPECT_TRUE(fileExists(root + "/game/QUORBA.PLK")) << row;
                  }});

  // Files of the game's account (umask 022: 0644) in the game folder it shares with the
  // board (2770): the board's account may read them and, as the folder's owner, delete
  // them, never write them.
  rows.push_back({"a news flag and a local list of the game's account that the board may only read", false,
                  [](const std::string& root, const std::string& row) {
                    // Without root the row ends here and counts as passed.
                    if (::geteuid() != 0) return;  // only root can make a file of another account
                    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
                    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", 3));
                    for (const char* name : {"/game/QUORBA.PLK", "/game/QUORBA.IBT"}) ::chmod((root + name).c_str(), 0644);
                    ::chmod((root + "/game").c_str(), 02770);
                    BoundedResult out = runAsBoardAccount(root, "-IBBSOUT", {"game/QUORBA.PLK", "game/QUORBA.IBT"});
                    EXPECT_EQ(out.status, 0) << row << ": " << out.errors;
                    EXPECT_EQ(readFile(root + "/data/QRI00002.001"), boardList("Node Two", "L", 3)) << row;
                    // Deleting needs write permission on the folder, not on the file, so the flag
                    // can be cleared although its mode keeps the board from writing it.
                    EXPECT_FALSE(fileExists(root + "/game/QUORBA.PLK")) << row << ": the flag is cleared";
                    EXPECT_EQ(readFile(root + "/game/QUORBA.IBT"), boardList("Game", "L", 3)) << row;
                  }});

  rows.push_back({"a news flag of the game's account that the co-ordinator may only read, a node packet filed", true,
                  [](const std::string& root, const std::string& row) {
                    if (::geteuid() != 0) return;  // only root can make a file of another account
                    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
                    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "H", 2, 10));
                    for (const char* name : {"/game/QUORBA.PLK", "/game/QUORBA.IBT"}) ::chmod((root + name).c_str(), 0644);
                    ::chmod((root + "/game").c_str(), 02770);
                    writeFile(root + "/inbound/QRI00002.001", boardList("Node Two", "T", 10));
                    const std::vector<std::string> games = {"game/QUORBA.PLK", "game/QUORBA.IBT"};
                    // The flag is already set when the packet is filed and the board may not write
                    // it, so the run has to succeed without rewriting it.
                    BoundedResult in = runAsBoardAccount(root, "-IBBSIN", games);
                    EXPECT_EQ(in.status, 0) << row << ": " << in.errors;
                    EXPECT_EQ(readFile(root + "/QRB-IBBS.DAT"), boardList("Node Two", "T", 10)) << row;
                    BoundedResult out = runAsBoardAccount(root, "-IBBSOUT", games);
                    EXPECT_EQ(out.status, 0) << row << ": " << out.errors;
                    // One packet for each node, with the extension counting on from 001 to 002.
                    // The parentheses around the vector keep the macro from taking the comma
                    // between the names as one between its arguments.
                    EXPECT_EQ(listNames(root + "/data"), (std::vector<std::string>{"QRO00002.001", "QRO00003.002"})) << row;
                    EXPECT_FALSE(fileExists(root + "/game/QUORBA.PLK")) << row;
                  }});

  // A cycle started with umask 000 (a crontab line without umask 027): the program's
  // own modes hold, and no other account may write what it made.
  rows.push_back({"a league cycle of a co-ordinator and a node run under umask 000", true,
                  [](const std::string& root, const std::string& row) {
                    // The node's board lies inside the co-ordinator's tree, so the single walk
                    // over `root` at the end covers the files of both.
                    const std::string node = root + "/node";
                    makeHostileBoard(node, false);
                    for (const std::string& board : {root, node}) {
                      writeFile(board + "/game/QUORBA.PLK", "QUORBA.PLK");
                      writeFile(board + "/game/QUORBA.IBT", boardList("Game", "G", 3));
                    }
                    std::string forged = boardList("Node Three", "F", 10);
                    forged.replace(4 * 74 + 10, 25, blankPadded("Node Two", 25));  // record 5 names another board
                    writeFile(root + "/inbound/QRI00002.001", boardList("Node Two", "T", 10));
                    // A refused packet is needed beside the good one, so that the cycle also makes
                    // the BAD folder and moves a file into it; both modes are in the table below.
                    writeFile(root + "/inbound/QRI00003.001", forged);
                    // Made before the umask is opened. Folders the test made under umask 000 could
                    // be open to other accounts themselves and fail the walk for no fault of the
                    // programs.
                    makeDirs(root + "/bulletins");
                    makeDirs(root + "/www");
                    {
                      RunUmask open(0);
                      // The order is that of a real cycle: the co-ordinator files packets and then
                      // sends its list, the node sends its own and then files the list that the
                      // copy below carries over.
                      EXPECT_EQ(run(root, {"-IBBSIN"}).status, 0) << row;
                      EXPECT_EQ(run(root, {"-IBBSOUT"}).status, 0) << row;
#ifdef QRB_BULLETIN_BINARY
                      EXPECT_EQ(run(root, {"--ansi", "bulletins/LEAGUE.ANS", "--html", "www/league.html"},
                                    QRB_BULLETIN_BINARY)
                                    .status,
                                0)
                          << row;
#endif
                      EXPECT_EQ(run(node, {"-IBBSOUT"}).status, 0) << row;
                      // Stands in for the mailer. copy_file gives the copy the mode of its source,
                      // so the copy stays 0640 even under umask 000.
                      fs::copy_file(root + "/data/QRO00002.001", node + "/inbound/QRO00002.001");
                      EXPECT_EQ(run(node, {"-IBBSIN"}).status, 0) << row;
                    }
                    for (const auto& e : fs::recursive_directory_iterator(root)) {
                      struct stat st{};
                      ASSERT_EQ(::lstat(e.path().c_str(), &st), 0) << e.path();
                      // 022 is the write bit of the group and of others. This catches files the
                      // table does not name, while the table holds the exact modes.
                      EXPECT_EQ(st.st_mode & 022, 0u) << row << ": " << e.path() << " may be written by other accounts";
                    }
                    // A path and the exact mode expected there. The walk above would accept a file
                    // that is too closed or readable by too many; this comparison does not.
                    struct Made {
                      std::string path;
                      mode_t mode;
                    } made[] = {
                        {root + "/inbound/BAD", 0750},           {root + "/inbound/BAD/QRI00003.001", 0644},
                        {root + "/QRB-IBBS.DAT", 0600},          {root + "/QRB-DUPE.DAT", 0600},
                        {root + "/log/QRB-IBBS.LOG", 0600},      {root + "/data/QRO00002.001", 0640},
                        {root + "/netmail/2.msg", 0640},         {node + "/data/QRI00002.001", 0640},
                        {node + "/game/TOP-IBBS.DAT", 0640},
#ifdef QRB_BULLETIN_BINARY
                        {root + "/bulletins/LEAGUE.ANS", 0644},  {root + "/www/league.html", 0644},
#endif
                    };
                    for (const Made& m : made) EXPECT_EQ(modeOf(m.path).mode, m.mode) << row << ": " << m.path;
                  }});

  // A huge file in the game folder, and a disk that fills up: no run leaves the disk
  // full, nor any part of a work list behind.
  rows.push_back({"a local list of 4 GB (a sparse file) on a node whose folders are on a 1 MiB file system", false,
                  [](const std::string& root, const std::string& row) {
                    SmallFileSystem small(root + "/small", "1m");
                    // Without a mount the row returns and passes unchecked, as do the two rows
                    // after it.
                    if (!small.mounted()) return;  // mounting needs root
                    const std::string board = root + "/small/board";
                    makeBoard(board, false);
                    writeFile(board + "/game/QUORBA.PLK", "QUORBA.PLK");
                    // off_t{4} makes the shift a 64-bit one where off_t is that wide: 4 << 30 is
                    // 4294967296, too large for a 32-bit int, and it is the size the error message
                    // must name.
                    sparseFile(board + "/game/QUORBA.IBT", off_t{4} << 30);
                    // Measured after the attack files are in place, so that only what the run
                    // itself uses shows in the difference.
                    const int64_t free = small.freeBytes();
                    BoundedResult out = run(board, {"-IBBSOUT"});
                    EXPECT_TRUE(failedWith(out, "ERROR:013",
                                           "/game/QUORBA.IBT: 4294967296 bytes, more than the 1000 records (74000 "
                                           "bytes) a local list may hold"))
                        << row << ": " << out.errors;
                    // Allows the run one step of 4096 bytes, far less than the 74000 bytes (1000
                    // records of 74) of the largest list it would accept, let alone this one.
                    EXPECT_GE(small.freeBytes(), free - 4096) << row << ": the run took the room";
                    for (const std::string& name : listNames(board)) EXPECT_EQ(name.find(".qrb-"), std::string::npos) << row;
                    EXPECT_FALSE(fileExists(board + "/QRB-IBBS.TMP")) << row;
                    EXPECT_EQ(listNames(board + "/data"), std::vector<std::string>{}) << row;
                    EXPECT_TRUE(fileExists(board + "/game/QUORBA.PLK")) << row;
                  }});

  rows.push_back({"a work list of an earlier run that filled the disk", false,
                  [](const std::string& root, const std::string& row) {
                    SmallFileSystem small(root + "/small", "1m");
                    if (!small.mounted()) return;  // mounting needs root
                    const std::string board = root + "/small/board";
                    makeBoard(board, false);
                    // The log is written while there is still room. A run that first had to create
                    // it would need space on the full disk.
                    writeFile(board + "/log/QRB-IBBS.LOG", " << QRB_IBBS v" QRB_VERSION " Log Created on 03-01-2000 at 09:00:00 >>\r\n\r\n");
                    writeFile(board + "/game/QUORBA.PLK", "QUORBA.PLK");
                    writeFile(board + "/game/QUORBA.IBT", boardList("Game", "L", 3));
                    // Sized to all the free space, so the leftover work list is itself what fills
                    // the disk. The run can succeed only if it gives that space back before it
                    // writes its own files.
                    writeFile(board + "/QRB-IBBS.TMP", std::string(static_cast<size_t>(small.freeBytes()), 'w'));
                    // An ASSERT, because with more room left the row would pass without having
                    // tested a full disk.
                    ASSERT_LT(small.freeBytes(), 4096) << row;
                    BoundedResult out = run(board, {"-IBBSOUT"});
                    EXPECT_EQ(out.status, 0) << row << ": " << out.errors;
                    EXPECT_EQ(readFile(board + "/data/QRI00002.001"), boardList("Node Two", "L", 3)) << row;
                    EXPECT_FALSE(fileExists(board + "/QRB-IBBS.TMP")) << row;
                    EXPECT_FALSE(fileExists(board + "/game/QUORBA.PLK")) << row;
                  }});

  rows.push_back({"a disk that fills up while a local list of 1000 records is copied", false,
                  [](const std::string& root, const std::string& row) {
                    SmallFileSystem small(root + "/small", "1m");
                    if (!small.mounted()) return;  // mounting needs root
                    const std::string board = root + "/small/board";
                    makeBoard(board, false);
                    writeFile(board + "/log/QRB-IBBS.LOG", " << QRB_IBBS v" QRB_VERSION " Log Created on 03-01-2000 at 09:00:00 >>\r\n\r\n");
                    writeFile(board + "/game/QUORBA.PLK", "QUORBA.PLK");
                    writeFile(board + "/game/QUORBA.IBT", boardList("Game", "L", 1000));
                    // Leaves 20480 bytes for a copy of 1000 records, 74000 bytes at 74 each, so
                    // the disk fills part of the way through and not at the first write.
                    small.leaveFree(5 * 4096);
                    const int64_t free = small.freeBytes();
                    BoundedResult out = run(board, {"-IBBSOUT"});
                    EXPECT_TRUE(failedWith(out, "ERROR:004", "No space left on device")) << row << ": " << out.errors;
                    EXPECT_FALSE(fileExists(board + "/QRB-IBBS.TMP")) << row << ": a part of the work list stays";
                    for (const std::string& name : listNames(board)) EXPECT_EQ(name.find(".qrb-"), std::string::npos) << row;
                    // No allowance here: whatever the run wrote before it failed must be given
                    // back in full.
                    EXPECT_GE(small.freeBytes(), free) << row;
                    small.makeRoom();
                    // Nothing is planted again. The run can succeed with the same list only
                    // because the failed one left flag and list as they were.
                    EXPECT_EQ(run(board, {"-IBBSOUT"}).status, 0) << row << ", with room";
                    EXPECT_EQ(readFile(board + "/data/QRI00002.001"), boardList("Node Two", "L", 1000)) << row;
                  }});

  // The node list compile: a list too large to hold in memory, the node list's mode and
  // group, and one node number in two nets.
  rows.push_back({"a node list of 4 GB (a sparse file) compiled under a 96 MB address space", true,
                  [](const std::string& root, const std::string& row) {
                    if (kAddressSanitizer) return;
                    // The hole reads as zero bytes without a line end, so the file is a single
                    // line of 4 GB. A reader that gathers whole lines would run into the limit
                    // before it could report anything.
                    sparseFile(root + "/ibbs/QRB-NODE.LST", off_t{4} << 30);
                    BoundedResult compiled = run(root, {"-SETUP"}, {}, 96LL << 20, "N\n");
                    // A signal would mean the program was killed or aborted, for instance by an
                    // allocation failure that nothing caught. It has to name the bad line and end
                    // normally.
                    EXPECT_EQ(compiled.signal, 0) << row;
                    EXPECT_EQ(compiled.status, 0) << row << ": " << compiled.errors;
                    EXPECT_NE(compiled.output.find("Line 1: more than 4096 characters"), std::string::npos) << row;
                    EXPECT_FALSE(fileExists(root + "/ibbs/QRB-NODE.DAT")) << row;
                  }});

  rows.push_back({"a compiled node list whose sysop gave it mode 0640 and the board's group", true,
                  [](const std::string& root, const std::string& row) {
                    // Root may give a file to any group, another user only to one of its own, so
                    // without root the row falls back on the group the test runs under.
                    const gid_t group = ::geteuid() == 0 ? kNogroup : ::getegid();
                    const std::string nodes = root + "/ibbs/QRB-NODE.DAT";
                    writeFile(root + "/ibbs/QRB-NODE.LST", "1:100/1\r\nHub Board\r\n1:100/2\r\nNode Two\r\n");
                    // An old compiled list has to be there, since its mode and group are what the
                    // new one must take over.
                    writeFile(nodes, "old list");
                    // A user id of -1 tells chown to leave the owner as it is, so only the group
                    // changes.
                    ASSERT_EQ(::chown(nodes.c_str(), static_cast<uid_t>(-1), group), 0) << row;
                    ASSERT_EQ(::chmod(nodes.c_str(), 0640), 0) << row;
                    EXPECT_EQ(run(root, {"-SETUP"}, {}, -1, "N\n").status, 0) << row;
                    EXPECT_EQ(readFile(nodes), nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 2, "Node Two"}})) << row;
                    EXPECT_EQ(modeOf(nodes).mode, 0640u) << row;
                    EXPECT_EQ(modeOf(nodes).group, group) << row;
                  }});

  rows.push_back({"a node list that holds node 5 in two nets", true,
                  [](const std::string& root, const std::string& row) {
                    writeFile(root + "/ibbs/QRB-NODE.LST",
                              "1:100/1\r\nHub Board\r\n1:100/5\r\nFive\r\n1:200/5\r\nOther Five\r\n");
                    BoundedResult compiled = run(root, {"-SETUP"}, {}, -1, "N\n");
                    EXPECT_EQ(compiled.status, 0) << row;
                    EXPECT_NE(compiled.output.find(" 3 Entries Processed"), std::string::npos) << row;
                    // Packet names carry the node as in QRI00002.001 for node 2, so both systems
                    // numbered 5 would use QRI00005. The compile warns, yet it succeeds and keeps
                    // all three entries.
                    EXPECT_NE(compiled.output.find(
                                  "Warning: 1:100/5 and 1:200/5 share node 5; packet names carry only the node"),
                              std::string::npos)
                        << row << ": " << compiled.output;
                    EXPECT_EQ(readFile(root + "/ibbs/QRB-NODE.DAT"),
                              nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 5, "Five"}, {1, 200, 5, "Other Five"}}))
                        << row;
                  }});

#ifdef QRB_BULLETIN_BINARY
  rows.push_back({"TOP-IBBS.DAT a link to the board's binkd.cfg when the bulletins are made", false,
                  [](const std::string& root, const std::string& row) {
                    plantSecret(root);
                    // makeBoard has already put a real score list here, and symlink fails on a
                    // name that exists.
                    fs::remove(root + "/game/TOP-IBBS.DAT");
                    ASSERT_EQ(::symlink("../etc/binkd.cfg", (root + "/game/TOP-IBBS.DAT").c_str()), 0) << row;
                    makeDirs(root + "/www");
                    BoundedResult made =
                        run(root, {"--ascii", "www/league.txt", "--html", "www/league.html"}, QRB_BULLETIN_BINARY);
                    EXPECT_EQ(made.status, 1) << row;
                    EXPECT_NE(made.errors.find("/game/TOP-IBBS.DAT: a symbolic link; nothing is read through it"),
                              std::string::npos)
                        << row << ": " << made.errors;
                    // Standard output is checked on its own because the search through the files
                    // below cannot see it.
                    EXPECT_EQ(made.output.find("SECRETPW"), std::string::npos) << row;
                    EXPECT_EQ(filesWithSecret(root), std::vector<std::string>{}) << row;
                  }});

  rows.push_back({"a damaged history of taken packets beside the bulletins", true,
                  [](const std::string& root, const std::string& row) {
                    // The damage must not cost the sysop the page: the run is expected to end with
                    // status 0, name the file on standard error and still write the bulletin.
                    writeFile(root + "/QRB-DUPE.DAT", "QRB-DUPX" + std::string(8, '\x7f'));
                    makeDirs(root + "/www");
                    BoundedResult made = run(root, {"--html", "www/league.html"}, QRB_BULLETIN_BINARY);
                    EXPECT_EQ(made.status, 0) << row << ": " << made.errors;
                    EXPECT_NE(made.errors.find("QRB-DUPE.DAT: not a history of taken packets"), std::string::npos)
                        << row << ": " << made.errors;
                    // A missing page becomes an empty string, so the checks below fail with their
                    // own messages.
                    const std::string page = fileExists(root + "/www/league.html") ? readFile(root + "/www/league.html") : "";
                    EXPECT_NE(page.find("<td>Node Two</td><td>1:100/2</td>"), std::string::npos) << row;
                    EXPECT_NE(page.find("<td>unknown</td>"), std::string::npos) << row;
                  }});

  rows.push_back({"a league list and a bulletin whose sysop gave them their mode and group", false,
                  [](const std::string& root, const std::string& row) {
                    const gid_t group = ::geteuid() == 0 ? kNogroup : ::getegid();
                    makeDirs(root + "/www");
                    writeFile(root + "/www/league.txt", "old page");
                    // 0664 is neither the 0640 nor the 0644 that the umask 000 row expects for
                    // files of these kinds, so a program that fell back on its own mode would be
                    // noticed.
                    for (const std::string& path : {root + "/game/TOP-IBBS.DAT", root + "/www/league.txt"}) {
                      ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0) << path;
                      ASSERT_EQ(::chmod(path.c_str(), 0664), 0) << path;
                    }
                    writeFile(root + "/inbound/QRO00002.001", scoreList(11, "New"));
                    EXPECT_EQ(run(root, {"-IBBSIN"}).status, 0) << row;
                    EXPECT_EQ(readFile(root + "/game/TOP-IBBS.DAT"), scoreList(11, "New")) << row;
                    EXPECT_EQ(run(root, {"--ascii", "www/league.txt"}, QRB_BULLETIN_BINARY).status, 0) << row;
                    // Shows that the page really was rewritten. An untouched file would keep its
                    // mode and group and pass the loop below for the wrong reason.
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
                    // 71 bytes with its line end. The loop adds whole lines only, 354448 of them
                    // in 25165808 bytes, so the log is never cut inside a line and the division
                    // below is exact.
                    const std::string line = ">12-21-2026 08:10:57 QR202 Packet to Node 1:234/1, attached to 12.MSG\r\n";
                    std::string log;
                    log.reserve(24u << 20);
                    while (log.size() + line.size() <= (24u << 20)) log += line;
                    writeFile(root + "/log/QRB-IBBS.LOG", log);
                    BoundedResult shown = run(root, {"log/QRB-IBBS.LOG"}, QRB_VIEW_BINARY, 96LL << 20);
                    EXPECT_EQ(shown.signal, 0) << row;
                    EXPECT_EQ(shown.status, 0) << row << ": " << shown.errors;
                    const size_t lines = log.size() / line.size();
                    // The text is one byte a line shorter than the log, plus a heading of 18 + 18
                    // + 6 + 7 = 49 bytes: 25165808 - 354448 + 49 = 24811409. Comparing sizes shows
                    // that nothing was dropped without printing megabytes on a failure.
                    EXPECT_EQ(shown.output.size(), log.size() - lines + std::string("log/QRB-IBBS.LOG: ").size() +
                                                       std::string("the activity log, ").size() +
                                                       std::to_string(lines).size() + std::string(" lines\n").size())
                        << row;
                    BoundedResult json = run(root, {"--json", "log/QRB-IBBS.LOG"}, QRB_VIEW_BINARY, 96LL << 20);
                    EXPECT_EQ(json.signal, 0) << row << ", --json";
                    EXPECT_EQ(json.status, 0) << row << ", --json: " << json.errors;
                    // These fields close the JSON, so finding them shows that the output was
                    // written through to its end and that the log's last line was seen as
                    // complete.
                    EXPECT_NE(json.output.find("\"lastLineEnded\": true,\n  \"error\": null\n}\n"), std::string::npos)
                        << row << ", --json";
                  }});
#endif
  return rows;
}

// Runs the table row by row, each on a freshly laid out board. An ASSERT that fails inside a row
// returns from that row's lambda only, so the rows after it still run.
TEST(HostileFilesTest, WhatTheHostDoesToTheFilesAroundARunNeverStopsOrHarmsIt) {
  for (const Attack& attack : attacks()) {
    runHostileRow(attack.name, [&attack](const std::string& root) {
      // The board comes first because the attacks replace or remove files that it lays down.
      makeBoard(root, attack.coordinator);
      attack.runAndCheck(root, attack.name);
    });
  }
}

}  // namespace
}  // namespace qrb::test
