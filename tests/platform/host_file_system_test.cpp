#include "platform/host_file_system.h"

#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "support/memory_board.h"

namespace qrb::test {
namespace {

// The program's rules over its files (the case rule, the scratch names, what a listing
// may open, the names of BAD), checked on files in memory: they are the same on every
// host. The host's own part is checked on both hosts in host_files_test.cpp.
class HostFileSystemTest : public ::testing::Test, protected MemoryBoard {
 protected:
  MemoryBoard& dir = *this;
};

TEST_F(HostFileSystemTest, ResolvesEveryComponentIgnoringCase) {
  makeDirs("srv/bbs/Quorba");
  writeFile("srv/bbs/Quorba/quorba.ibt", "x");
  makeLink("c:", dir.path() + "/srv/bbs");
  struct Case {
    const char* path;
    std::string host;
  } cases[] = {
      {"C:\\QUORBA\\QUORBA.IBT", "c:/Quorba/quorba.ibt"},      // drive C through the c: link
      {"c:\\quorba\\NEW.DAT", "c:/Quorba/NEW.DAT"},            // a new file keeps the program's spelling
      {"\\QUORBA\\QUORBA.IBT", "c:/Quorba/quorba.ibt"},        // no drive: drive C
      {"SRV\\BBS\\QUORBA\\QUORBA.IBT", "srv/bbs/Quorba/quorba.ibt"},  // relative
      {"srv/BBS/quorba/QUORBA.IBT", "srv/bbs/Quorba/quorba.ibt"},
  };
  for (const Case& c : cases) EXPECT_EQ(files.hostPath(c.path), c.host) << c.path;
  std::string absolute = dir.path() + "/SRV/BBS/QUORBA/QUORBA.IBT";
  EXPECT_EQ(files.hostPath(absolute), dir.path() + "/srv/bbs/Quorba/quorba.ibt");
  EXPECT_EQ(readWholeFile(files, "C:\\QUORBA\\QUORBA.IBT", Access::Shared), "x");
}

TEST_F(HostFileSystemTest, ExactNameWinsOverOtherCase) {
  writeFile("A.MSG", "upper");
  writeFile("a.msg", "lower");
  EXPECT_EQ(files.hostPath("a.msg"), "a.msg");
  EXPECT_EQ(files.hostPath("A.MSG"), "A.MSG");
  EXPECT_EQ(files.hostPath("A.msg"), "A.MSG");  // the name in upper case
}

// Another case: the name in upper case, else in lower case, else the first match in
// byte order, whether short names find it by trying their variants, long ones by reading
// the folder, or a folder met before by the names it was found to hold.
class CaseRuleTest : public HostFileSystemTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CaseRuleTest, OtherCaseTakesUpperThenLowerThenTheFirstMatchInByteOrder) {
  const std::string folder = GetParam();
  if (!folder.empty()) makeDirs(folder);
  for (const char* name : {"12.msG", "12.mSg", "12.msg", "13.msG", "13.mSg", "quorba.plk", "Quorba.Plk", "Quorba.Ibt",
                           "quorBA.ibt", "QRO00012.007", "qro00012.007", "7"}) {
    writeFile(folder + name, name);
  }
  struct Case {
    const char* path;
    const char* host;
  } cases[] = {
      {"12.MSG", "12.msg"},  {"12.Msg", "12.msg"},
      {"13.MSG", "13.mSg"},  // three letters: the variants are tried
      {"14.MSG", "14.MSG"},  // no variant exists: the name as written
      {"QUORBA.PLK", "quorba.plk"},
      {"QUORBA.IBT", "Quorba.Ibt"},  // more letters: the folder is read
      {"qro00012.007", "qro00012.007"}, {"Qro00012.007", "QRO00012.007"},
      {"7", "7"},            {"8", "8"},  // no letters at all
  };
  const std::string dosFolder = folder.empty() ? "" : "BOX\\";
  for (int pass = 0; pass < 2; ++pass) {  // the second pass finds the folder remembered
    for (const Case& c : cases) EXPECT_EQ(files.hostPath(dosFolder + c.path), folder + c.host) << c.path;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, CaseRuleTest, ::testing::Values("", "box/"));

TEST_F(HostFileSystemTest, ExistsFindsFilesAndFoldersInAnyCase) {
  makeDirs("srv/bbs/Quorba");
  makeDirs("srv/BBS");  // a folder spelled as written wins over the other case
  writeFile("srv/bbs/Quorba/quorba.ibt", "x");
  makeLink("dangling", "srv/bbs/Quorba/gone");
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"SRV\\bbs\\QUORBA\\QUORBA.IBT", true}, {"srv/bbs/Quorba/quorba.ibt", true},
      {"srv/BBS/Quorba/quorba.ibt", false},   {"srv/bbs/Quorba/QUORBA.PLK", false},
      {"srv\\bbs\\quorba", true},             {"srv/bbs/quorba/.", true},
      {"srv/bbs/quorba/..", true},            {"nowhere/quorba.ibt", false},
      {"DANGLING", true},                     {"C:", true},  // no C: link: the host root
  };
  for (const Case& c : cases) EXPECT_EQ(files.exists(c.path), c.exists) << c.path;
}

TEST_F(HostFileSystemTest, ScratchNamesResolveOnlyAsWritten) {
  writeFile(".QRB-MESSAGE.NEW", "someone else's");
  EXPECT_EQ(files.hostPath(".qrb-message.new"), ".qrb-message.new");
  writeFile(".qrb-message.new", "ours");
  EXPECT_EQ(readWholeFile(files, ".qrb-message.new", Access::Default), "ours");
  EXPECT_EQ(files.hostPath(".Qrb-Message.New"), ".QRB-MESSAGE.NEW");  // not the prefix: folded
}

TEST_F(HostFileSystemTest, DriveWithoutLinkIsTheHostRoot) {
  makeDirs("/tmp");
  EXPECT_EQ(files.hostPath("D:\\TMP"), "/tmp");
  EXPECT_EQ(files.hostPath("\\QRB-IBBS.LOG"), "/QRB-IBBS.LOG");
}

TEST_F(HostFileSystemTest, RecordFilesCreateNeverTruncateAndReadZerosBeyondTheEnd) {
  {
    RecordFile f(files, "LIST.DAT", 74, Access::Shared);
    EXPECT_EQ(f.length(), 0);
    f.write(2, std::string(74, 'b'));
    f.close();
  }
  EXPECT_EQ(readFile("LIST.DAT"), std::string(74, '\0') + std::string(74, 'b'));
  writeFile("LIST.DAT", std::string(150, 'z'));
  RecordFile f(files, "list.dat", 74, Access::Default);
  EXPECT_EQ(f.count(), 2);
  f.write(1, "short");
  EXPECT_EQ(f.read(3), std::string(2, 'z') + std::string(72, '\0'));
  f.close();
  std::string bytes = readFile("LIST.DAT");
  EXPECT_EQ(bytes.size(), 150u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("short") + '\0');
}

TEST_F(HostFileSystemTest, APathWithANulByteReachesNoFile) {
  // The system would end the path at the NUL: "NM<NUL>X\\1.MSG" would be the file NM.
  makeDirs("NM");
  writeFile("NM/1.MSG", "stored");
  writeFile("KEEP", "keep");
  const std::string nul = std::string("NM") + '\0' + "X\\1.MSG";
  EXPECT_THROW(files.exists(nul), Failure);
  EXPECT_THROW(files.list(std::string("NM") + '\0'), Failure);
  EXPECT_THROW(files.open(nul, Access::Shared), Failure);
  EXPECT_THROW(files.remove(nul), Failure);
  EXPECT_THROW(files.rename("KEEP", nul), Failure);
  EXPECT_THROW(files.renameNoReplace(nul, "OTHER"), Failure);
  EXPECT_EQ(listNames("."), (std::vector<std::string>{"KEEP", "NM"}));
  EXPECT_EQ(listNames("NM"), std::vector<std::string>{"1.MSG"});
  EXPECT_EQ(readFile("NM/1.MSG"), "stored");
}

TEST_F(HostFileSystemTest, RenameNoReplaceRefusesATakenNameInAnyCase) {
  writeFile("new.tmp", "body");
  writeFile("12.MSG", "old");
  EXPECT_FALSE(files.renameNoReplace("new.tmp", "12.msg"));
  EXPECT_EQ(readFile("12.MSG"), "old");
  EXPECT_TRUE(files.renameNoReplace("new.tmp", "13.msg"));
  EXPECT_EQ(readFile("13.msg"), "body");
  EXPECT_FALSE(fileExists("new.tmp"));
  EXPECT_TRUE(files.exists("13.MSG"));
}

TEST_F(HostFileSystemTest, ReplaceWholeFileLeavesExactlyTheNewBytes) {
  writeFile("TOP-IBBS.DAT", std::string(500, 'o'));
  replaceWholeFile(files, "TOP-IBBS.DAT", "new");
  EXPECT_EQ(readFile("TOP-IBBS.DAT"), "new");
  EXPECT_EQ(listNames("."), std::vector<std::string>{"TOP-IBBS.DAT"});
}

// A listed name is opened as written, read-only, and only when it is a regular file that
// is no link: the rest are passed over without being created, followed or waited on.
TEST_F(HostFileSystemTest, AListedNameOpensOnlyTheRegularFileOfThatVerySpelling) {
  makeDirs("IN/FOLDER.001");
  writeFile("IN/qri00002.001", "real");
  writeFile("target.dat", "target");
  makeLink("IN/LINK.001", "../target.dat");
  makeLink("IN/DANGLE.001", "../made.dat");
  makeFifo("IN/FIFO.001");
  for (const char* name : {"LINK.001", "DANGLE.001", "FIFO.001", "FOLDER.001", "QRI00002.001", "MISSING.001"}) {
    EXPECT_EQ(files.openListed(std::string("IN\\") + name), std::nullopt) << name;
  }
  EXPECT_FALSE(fileExists("made.dat")) << "the open created the dangling link's target";
  EXPECT_FALSE(fileExists("IN/MISSING.001"));
  std::optional<FileSystem::Handle> real = files.openListed("in\\qri00002.001");
  ASSERT_TRUE(real.has_value());
  EXPECT_EQ(files.read(*real, 0, 4), "real");
  EXPECT_THROW(files.write(*real, 0, "x"), Failure);  // read-only
  files.close(*real);
  EXPECT_EQ(readFile("target.dat"), "target");
}

TEST_F(HostFileSystemTest, MovingAsideMakesTheFolderAndNeverReplacesOrFollows) {
  makeDirs("IN");
  for (const char* bytes : {"first", "second", "third"}) {
    writeFile("IN/Qro00002.001", bytes);
    files.moveAside("IN\\Qro00002.001", "BAD");
  }
  EXPECT_EQ(listNames("IN"), std::vector<std::string>{"BAD"});
  EXPECT_EQ(readFile("IN/BAD/Qro00002.001"), "first");
  EXPECT_EQ(readFile("IN/BAD/Qro00002.001.1"), "second");
  EXPECT_EQ(readFile("IN/BAD/Qro00002.001.2"), "third");
  // A BAD that is a link to another folder, or a file, takes nothing.
  makeDirs("ELSEWHERE");
  makeDirs("IN2");
  makeLink("IN2/BAD", "../ELSEWHERE");
  writeFile("IN2/QRI00002.001", "x");
  EXPECT_EQ(files.moveAside("IN2\\QRI00002.001", "BAD"), std::nullopt);
  EXPECT_EQ(listNames("ELSEWHERE"), std::vector<std::string>{});
  writeFile("IN/BAD2", "a file");
  writeFile("IN/QRI00003.001", "x");
  EXPECT_EQ(files.moveAside("IN\\QRI00003.001", "BAD2"), std::nullopt);
  EXPECT_TRUE(fileExists("IN/QRI00003.001"));
}

// A packet refused again and again takes the suffixes .1 to .999 in turn; then BAD has
// no room for it, and it stays where it is.
TEST_F(HostFileSystemTest, MovingAsideTakesEverySuffixUpTo999AndThenNone) {
  makeDirs("IN/BAD");
  writeFile("IN/BAD/QRI00002.001", "0");
  for (int k = 1; k <= 998; ++k) writeFile("IN/BAD/QRI00002.001." + std::to_string(k), std::to_string(k));
  writeFile("IN/QRI00002.001", "last");
  EXPECT_EQ(files.moveAside("IN\\QRI00002.001", "BAD"), std::optional<std::string>("BAD/QRI00002.001.999"));
  EXPECT_EQ(readFile("IN/BAD/QRI00002.001.999"), "last");
  writeFile("IN/QRI00002.001", "no room");
  EXPECT_EQ(files.moveAside("IN\\QRI00002.001", "BAD"), std::nullopt);
  EXPECT_EQ(readFile("IN/QRI00002.001"), "no room");
  EXPECT_EQ(listNames("IN/BAD").size(), 1000u);
}

// What a refusal of the host means is the program's to decide: another account's file
// that this one may only read is read, not written; a folder that takes no new name fails
// the open naming it; BAD that cannot be made or cannot take the file leaves it where it
// is. As root on a real host none of these refusals ever happens.
TEST_F(HostFileSystemTest, ARefusalOfTheHostEndsAsTheRulesSay) {
  writeFile("GAME/QUORBA.PLK", "flag");
  files.host().denyWrites("GAME/QUORBA.PLK");
  writeFile("LOCKED/OLD.DAT", "old");
  files.host().denyChanges("LOCKED");
  auto reason = [](auto&& op) -> std::string {
    try {
      op();
    } catch (const Failure& f) {
      return f.what();
    }
    return "no failure";
  };

  const FileSystem::NoFollowOpen flag = files.openNoFollow("game\\quorba.plk", OpenFor::Writing);
  ASSERT_EQ(flag.found, AtName::File);
  EXPECT_FALSE(flag.writable);
  EXPECT_EQ(files.read(flag.handle, 0, 4), "flag");
  EXPECT_THROW(files.write(flag.handle, 0, "x"), Failure);
  files.close(flag.handle);
  std::optional<FileSystem::Handle> held = files.openUnlessHeld("GAME\\QUORBA.PLK");
  ASSERT_TRUE(held.has_value()) << "a file this account may only read is still locked";
  EXPECT_EQ(files.openUnlessHeld("GAME\\QUORBA.PLK"), std::nullopt);
  files.close(*held);
  EXPECT_EQ(reason([&] { files.open("GAME\\QUORBA.PLK", Access::Exclusive); }),
            "open GAME/QUORBA.PLK: Permission denied");

  EXPECT_EQ(reason([&] { files.openNoFollow("LOCKED\\NEW.DAT", OpenFor::Writing); }),
            "open LOCKED/NEW.DAT: Permission denied");
  EXPECT_EQ(reason([&] { files.create("LOCKED\\NEW.DAT", Access::Exclusive); }),
            "create LOCKED/NEW.DAT: Permission denied");
  EXPECT_EQ(files.whyFolderCannotChange("locked"), std::optional<std::string>("Permission denied"));
  EXPECT_EQ(files.whyFolderCannotChange("GAME"), std::nullopt);
  EXPECT_FALSE(fileExists("LOCKED/NEW.DAT"));

  EXPECT_EQ(files.moveAside("LOCKED\\OLD.DAT", "BAD"), std::nullopt);  // BAD cannot be made
  makeDirs("IN/BAD");
  writeFile("IN/QRI00002.001", "refused");
  files.host().denyChanges("IN/BAD");
  EXPECT_EQ(files.moveAside("IN\\QRI00002.001", "BAD"), std::nullopt);  // BAD takes nothing
  EXPECT_EQ(readFile("IN/QRI00002.001"), "refused");
  EXPECT_EQ(readFile("LOCKED/OLD.DAT"), "old");
  EXPECT_EQ(listNames("LOCKED"), std::vector<std::string>{"OLD.DAT"});
}

}  // namespace
}  // namespace qrb::test
