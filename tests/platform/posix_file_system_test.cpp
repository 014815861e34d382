#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "support/test_board.h"
#include "support/failure_text.h"

namespace qrb::test {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  TempDir dir;
  PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, FailuresNameTheOperationAndHostPath) {
  EXPECT_EQ(failureText([&] { files.remove("MISSING.DAT"); }), "delete MISSING.DAT: No such file or directory");
  EXPECT_EQ(failureText([&] { files.open("NOWHERE\\X.DAT", Access::Shared); }),
            "open NOWHERE/X.DAT: No such file or directory");
  makeDirs("FOLDER");
  EXPECT_EQ(failureText([&] { files.open("FOLDER", Access::Shared); }).rfind("open FOLDER:", 0), 0u);
}

// The names of a folder with their kinds, from the folder alone: every entry once, a
// link (to a file, or to nothing) and a special file neither a file nor a folder. The
// full listing agrees on every file and folder.
TEST_F(PosixFileSystemTest, ListingByNamesGivesEveryEntryWithItsKind) {
  makeDirs("NM/Sub.Dir");
  writeFile("NM/1.MSG", "stored");
  writeFile("NM/two.msg", "");
  ASSERT_EQ(::symlink("1.MSG", "NM/3.MSG"), 0);
  ASSERT_EQ(::symlink("nowhere", "NM/4.MSG"), 0);
  ASSERT_EQ(::mkfifo("NM/5.MSG", 0600), 0);
  struct Kind {
    bool directory, regular;
    bool operator==(const Kind&) const = default;
  };
  auto kinds = [](const std::vector<DirEntry>& entries) {
    std::map<std::string, Kind> out;
    for (const DirEntry& e : entries) EXPECT_TRUE(out.emplace(e.name, Kind{e.directory, e.regular}).second) << e.name;
    return out;
  };
  auto named = files.listNames("nm");
  ASSERT_TRUE(named.has_value());
  const std::map<std::string, Kind> expected{{"1.MSG", {false, true}}, {"two.msg", {false, true}},
                                             {"Sub.Dir", {true, false}}, {"3.MSG", {false, false}},
                                             {"4.MSG", {false, false}}, {"5.MSG", {false, false}}};
  EXPECT_EQ(kinds(*named), expected);
  auto full = kinds(*files.list("NM"));
  for (const char* name : {"1.MSG", "two.msg", "Sub.Dir", "5.MSG"}) EXPECT_EQ(full.at(name), expected.at(name)) << name;

  EXPECT_EQ(files.listNames("NOSUCH"), std::nullopt);
  EXPECT_EQ(files.listNames("NM\\1.MSG"), std::nullopt);
  EXPECT_THROW(files.listNames(std::string("NM") + '\0'), Failure);
}

// The syncs reach the host: a batch of hundreds of files is synced whole, and a file or
// folder that cannot be synced is a failure naming it, never passed over.
TEST_F(PosixFileSystemTest, SyncsAreFailuresWhenTheHostCannotSync) {
  std::vector<std::string> batch;
  for (int k = 0; k < 300; ++k) {
    batch.push_back("F" + std::to_string(k));
    writeFile(batch.back(), "bytes");
  }
  EXPECT_NO_THROW(files.syncData(batch));
  EXPECT_NO_THROW(files.syncNames("."));
  EXPECT_NO_THROW(files.syncNames(""));
  makeDirs("FOLDER");
  EXPECT_NO_THROW(files.syncNames("folder"));

  batch.push_back("MISSING");
  try {
    files.syncData(batch);
    ADD_FAILURE() << "a missing file was synced";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("MISSING"), std::string::npos) << failure.what();
  }
  EXPECT_THROW(files.syncNames("NO-FOLDER"), Failure);
  EXPECT_THROW(files.syncNames("F1"), Failure);  // a file is no folder
}

mode_t umaskNow() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t modeOf(const char* path) {
  struct stat st{};
  ::stat(path, &st);
  return st.st_mode & 07777;
}

// The lock of an exclusive open is held on a lock file only the board's account can
// open: a lock that a reader of the file itself takes does not count, a second
// exclusive open does; without a usable lock file the file's own lock is taken.
TEST_F(PosixFileSystemTest, ExclusiveOpensLockALockFileOnlyTheBoardCanOpen) {
  writeFile("QRB-IBBS.LOG", "log");
  const int reader = ::open("QRB-IBBS.LOG", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(reader, LOCK_EX | LOCK_NB), 0);
  FileSystem::Handle first = files.open("QRB-IBBS.LOG", Access::Exclusive);
  EXPECT_EQ(modeOf(".qrb-QRB-IBBS.LOG.lock"), 0600 & ~umaskNow());
  EXPECT_THROW(files.open("qrb-ibbs.log", Access::Exclusive), Failure) << "a second run";
  files.close(first);
  files.close(files.open("QRB-IBBS.LOG", Access::Exclusive));
  ::close(reader);

  // A lock file opened to others is closed to them again.
  ASSERT_EQ(::chmod(".qrb-QRB-IBBS.LOG.lock", 0644), 0);
  files.close(files.open("QRB-IBBS.LOG", Access::Exclusive));
  EXPECT_EQ(modeOf(".qrb-QRB-IBBS.LOG.lock"), 0600);

  // A lock file that is no regular file: the file's own lock is held.
  writeFile("QRB-IBBS.CFG", "cfg");
  ASSERT_EQ(::mkfifo(".qrb-QRB-IBBS.CFG.lock", 0600), 0);
  FileSystem::Handle config = files.open("QRB-IBBS.CFG", Access::Exclusive);
  const int other = ::open("QRB-IBBS.CFG", O_RDONLY | O_CLOEXEC);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  files.close(config);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// New files are the board's alone; setPermissions gives a file about to take another's
// place that file's permissions and group, or those of its reach.
TEST_F(PosixFileSystemTest, NewFilesAreTheBoardsAloneAndAReplacedFileKeepsItsModeAndGroup) {
  files.close(files.open("OPENED.DAT", Access::Default));
  files.close(*files.create("CREATED.DAT", Access::Exclusive));
  EXPECT_EQ(modeOf("OPENED.DAT"), 0600 & ~umaskNow());
  EXPECT_EQ(modeOf("CREATED.DAT"), 0600 & ~umaskNow());

  const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
  writeFile("OLD.DAT", "old");
  ASSERT_EQ(::chown("OLD.DAT", static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod("OLD.DAT", 0664), 0);
  writeFile("OPEN.DAT", "made by an earlier version under umask 000");
  ASSERT_EQ(::chmod("OPEN.DAT", 0666), 0);
  struct Row {
    Reach reach;
    const char* like;
    mode_t mode;
  } rows[] = {
      {Reach::Owner, "", static_cast<mode_t>(0600 & ~umaskNow())},
      {Reach::Group, "", static_cast<mode_t>(0640 & ~umaskNow())},
      {Reach::Published, "", static_cast<mode_t>(0644 & ~umaskNow())},
      {Reach::Owner, "MISSING.DAT", static_cast<mode_t>(0600 & ~umaskNow())},
      {Reach::Owner, "old.dat", 0664},  // the old file as the case rule finds it
      {Reach::Published, "OPEN.DAT", 0664},  // but never writable by every account
  };
  for (const Row& row : rows) {
    FileSystem::Handle file = files.open("NEW.DAT", Access::Default);
    files.setPermissions(file, row.reach, row.like);
    files.close(file);
    EXPECT_EQ(modeOf("NEW.DAT"), row.mode) << row.like;
  }
  struct stat st{};
  ASSERT_EQ(::stat("NEW.DAT", &st), 0);
  EXPECT_EQ(st.st_gid, group);
}

// A file of a folder that other accounts may write is opened only as the regular file at
// its name: a link there is reported, never followed (nor its target made), a FIFO never
// waited on, and reading never makes a missing file.
TEST_F(PosixFileSystemTest, ANoFollowOpenTakesOnlyTheRegularFileAtTheName) {
  makeDirs("GAME/FOLDER.DAT");
  writeFile("GAME/quorba.plk", "QUORBA.PLK");
  writeFile("secret.cfg", "password");
  ASSERT_EQ(::symlink("../secret.cfg", "GAME/LINK.DAT"), 0);
  ASSERT_EQ(::symlink("../made.dat", "GAME/DANGLE.DAT"), 0);
  ASSERT_EQ(::mkfifo("GAME/FIFO.DAT", 0600), 0);
  struct Row {
    const char* name;
    OpenFor purpose;
    AtName found;
  } rows[] = {
      {"QUORBA.PLK", OpenFor::Reading, AtName::File},   {"QUORBA.PLK", OpenFor::Writing, AtName::File},
      {"MISSING.DAT", OpenFor::Reading, AtName::Nothing}, {"LINK.DAT", OpenFor::Reading, AtName::Link},
      {"LINK.DAT", OpenFor::Writing, AtName::Link},     {"DANGLE.DAT", OpenFor::Reading, AtName::Link},
      {"DANGLE.DAT", OpenFor::Writing, AtName::Link},   {"FIFO.DAT", OpenFor::Reading, AtName::Special},
      {"FIFO.DAT", OpenFor::Writing, AtName::Special},  {"FOLDER.DAT", OpenFor::Reading, AtName::Special},
      {"FOLDER.DAT", OpenFor::Writing, AtName::Special},
  };
  for (const Row& row : rows) {
    const std::string why = std::string(row.name) + (row.purpose == OpenFor::Reading ? ", reading" : ", writing");
    const FileSystem::NoFollowOpen opened = files.openNoFollow(std::string("GAME\\") + row.name, row.purpose);
    EXPECT_EQ(opened.found, row.found) << why;
    if (opened.found != AtName::File) continue;
    EXPECT_EQ(opened.writable, row.purpose == OpenFor::Writing) << why;
    EXPECT_EQ(files.read(opened.handle, 0, 10), "QUORBA.PLK") << why;
    if (!opened.writable) {
      EXPECT_THROW(files.write(opened.handle, 0, "x"), Failure) << why;
    }
    files.close(opened.handle);
  }
  EXPECT_FALSE(fileExists("made.dat")) << "an open made the dangling link's target";
  EXPECT_FALSE(fileExists("GAME/MISSING.DAT"));
  EXPECT_EQ(readFile("secret.cfg"), "password");

  // Writing makes a missing file, the board's alone.
  const FileSystem::NoFollowOpen made = files.openNoFollow("GAME\\NEW.DAT", OpenFor::Writing);
  ASSERT_EQ(made.found, AtName::File);
  files.close(made.handle);
  EXPECT_EQ(modeOf("GAME/NEW.DAT"), 0600 & ~umaskNow());
}

TEST(OutsideNamesTest, NamesThatWouldLeaveTheFolderAreRefused) {
  for (const char* bad : {"..", ".", "../QRB-IBBS.CFG", "X/Y", "..\\CFG", ""}) {
    EXPECT_THROW(joinOutsideName("C:\\FD\\FILE", bad), Failure) << bad;
  }
  EXPECT_EQ(joinOutsideName("C:\\FD\\FILE", "QRI00012.001"), "C:\\FD\\FILE\\QRI00012.001");
}

TEST_F(PosixFileSystemTest, AnExclusiveOpenFailsWhileAnotherProcessHoldsTheFile) {
  writeFile("QRB-IBBS.LOG", "");
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  if (child == 0) {
    PosixFileSystem mine;
    mine.open("QRB-IBBS.LOG", Access::Exclusive);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(files.open("QRB-IBBS.LOG", Access::Exclusive), Failure);
  // Shared and default opens take no lock.
  FileSystem::Handle h = files.open("QRB-IBBS.LOG", Access::Shared);
  files.close(h);
  (void)!::write(release[1], &c, 1);
  int status;
  ::waitpid(child, &status, 0);
  h = files.open("QRB-IBBS.LOG", Access::Exclusive);
  files.close(h);
}

// A waiting exclusive open outlasts another process's brief hold; a plain one fails.
TEST_F(PosixFileSystemTest, AWaitingExclusiveOpenOutlastsABriefHold) {
  writeFile("QRB-IBBS.CFG", "");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    PosixFileSystem mine;
    mine.open("QRB-IBBS.CFG", Access::Exclusive);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::usleep(200000);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(files.open("QRB-IBBS.CFG", Access::Exclusive), Failure);
  FileSystem::Handle h = files.open("QRB-IBBS.CFG", Access::ExclusiveWait);
  files.close(h);
  int status;
  ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace qrb::test

namespace qrb::test {
namespace {

TEST(PosixFolderMemoryTest, AFolderReplacedDuringTheRunIsFoundAfresh) {
  TempDir dir;
  PosixFileSystem files;
  makeDirs("fd/netmail");
  writeFile("fd/netmail/12.msg", "a");
  EXPECT_TRUE(files.exists("FD\\NETMAIL\\12.MSG"));
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\12.MSG"), "fd/netmail/12.msg");
  // The folder goes away and another of the same name in another case takes its place.
  ASSERT_EQ(::rename("fd/netmail", "fd/old"), 0);
  makeDirs("fd/NetMail");
  EXPECT_FALSE(files.exists("FD\\NETMAIL\\12.MSG"));
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\13.MSG"), "fd/NetMail/13.MSG");
  writeFile("fd/NetMail/13.Msg", "b");
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\13.MSG"), "fd/NetMail/13.Msg");
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\"), "fd/NetMail");
}

// What another program makes, renames or removes in a folder met before is seen at the
// next look-up.
TEST(PosixFolderMemoryTest, ChangesByAnotherProgramAreSeenInAFolderMetBefore) {
  TempDir dir;
  PosixFileSystem files;
  makeDirs("fd/netmail");
  writeFile("fd/netmail/1.msg", "a");
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\2.MSG"), "fd/netmail/2.MSG");  // the folder is met
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\2.MSG"), "fd/netmail/2.MSG");  // and the name missed there
  writeFile("fd/netmail/2.mSg", "b");
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\2.MSG"), "fd/netmail/2.mSg");
  EXPECT_FALSE(files.renameNoReplace("FD\\NETMAIL\\1.MSG", "FD\\NETMAIL\\2.msg"));
  ASSERT_EQ(::rename("fd/netmail/2.mSg", "fd/netmail/3.MsG"), 0);
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\2.MSG"), "fd/netmail/2.MSG");
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\3.msg"), "fd/netmail/3.MsG");
  ASSERT_EQ(::link("fd/netmail/3.MsG", "fd/netmail/3.mSG"), 0);
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\3.msg"), "fd/netmail/3.MsG");  // the first in byte order
  ASSERT_EQ(::unlink("fd/netmail/3.MsG"), 0);
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\3.msg"), "fd/netmail/3.mSG");
  ASSERT_EQ(::unlink("fd/netmail/3.mSG"), 0);
  EXPECT_FALSE(files.exists("FD\\NETMAIL\\3.MSG"));
  // Its own renames are seen the same way.
  EXPECT_TRUE(files.renameNoReplace("FD\\NETMAIL\\1.MSG", "FD\\NETMAIL\\4.msg"));
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\4.MSG"), "fd/netmail/4.msg");
  EXPECT_FALSE(files.exists("FD\\NETMAIL\\1.MSG"));
  // A folder made inside it is a name like any other.
  makeDirs("fd/netmail/Sub");
  EXPECT_EQ(files.hostPath("FD\\NETMAIL\\SUB"), "fd/netmail/Sub");
}

// More changes in a folder met before than a kernel would queue change notices for: every
// name is still found as it is now.
TEST(PosixFolderMemoryTest, ChangesBeyondTheNoticeQueueAreNotLost) {
  int queued = 0;
  if (FILE* limit = ::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
    if (::fscanf(limit, "%d", &queued) != 1) queued = 0;
    ::fclose(limit);
  }
  if (queued <= 0 || queued > 100000) GTEST_SKIP() << "no notice queue limit to go beyond";
  TempDir dir;
  PosixFileSystem files;
  makeDirs("box");
  EXPECT_EQ(files.hostPath("BOX\\1.MSG"), "box/1.MSG");  // the folder is met
  EXPECT_EQ(files.hostPath("BOX\\1.MSG"), "box/1.MSG");  // and the name missed there
  for (int i = 0; i <= queued; ++i) {
    int fd = ::open(("box/" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  writeFile("box/1.mSg", "made after the queue was full");
  EXPECT_EQ(files.hostPath("BOX\\1.MSG"), "box/1.mSg");
  EXPECT_EQ(files.hostPath("BOX\\2.MSG"), "box/2.MSG");
}

}  // namespace
}  // namespace qrb::test
