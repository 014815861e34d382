#include "platform/dir_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/failure.h"
#include "platform/posix_file_system.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

void touchAt(const std::string& path, long seconds) {
  writeFile(path, std::string(static_cast<size_t>(seconds % 7), 'x'));
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class DirCommandTest : public ::testing::Test {
 protected:
  TempDir dir;
  PosixFileSystem files;
  DirCommand command{files};
};

TEST_F(DirCommandTest, WideListingInDosOrderWithFiveNamesToALine) {
  makeDirs("NET/SUBDIR.MSG");
  touchAt("NET/7.msg", 1000);
  touchAt("NET/12.MSG", 900);
  touchAt("NET/3.MSG", 900);
  touchAt("NET/Mixed.Msg", 1100);
  touchAt("NET/longfilename.msg", 800);  // not an 8.3 name
  touchAt("NET/two words.msg", 800);
  touchAt("NET/README.TXT", 800);
  touchAt("NET/40.MSG", 1200);
  touchAt("NET/41.MSG", 1300);
  touchAt("NET/42.MSG", 1400);
  ASSERT_EQ(::symlink("12.MSG", "NET/99.MSG"), 0);  // a link is not listed as the file it names
  command.run("dir /w NET\\*.MSG >LIST.DAT");
  EXPECT_EQ(readFile("LIST.DAT"),
            " Volume in drive C has no label\r\n"
            " Directory of NET\r\n"
            "\r\n"
            "12.MSG          3.MSG           7.msg           Mixed.Msg       40.MSG\r\n"
            "41.MSG          42.MSG\r\n"
            "        7 file(s)             23 bytes\r\n");
}

TEST_F(DirCommandTest, AMissingFolderOrNoMatchListsFileNotFound) {
  makeDirs("EMPTY");
  for (const char* cmd : {"dir /w NOSUCH\\*.* >LIST.DAT", "DIR /W EMPTY\\*.MSG >LIST.DAT"}) {
    command.run(cmd);
    std::string listing = readFile("LIST.DAT");
    EXPECT_NE(listing.find("\r\n File not found\r\n"), std::string::npos) << cmd;
    // Header and footer lines begin with a blank, so no scan mistakes them for names.
    for (size_t at = 0; at < listing.size(); at = listing.find("\r\n", at) + 2) {
      if (listing.compare(at, 2, "\r\n") != 0) {
        EXPECT_EQ(listing[at], ' ') << listing.substr(at, 20);
      }
    }
  }
}

TEST_F(DirCommandTest, ListingReplacesAnOlderOutputFile) {
  writeFile("LIST.DAT", std::string(4000, 'Q'));
  makeDirs("IN");
  command.run("dir /w IN\\*.* >LIST.DAT");
  EXPECT_EQ(readFile("LIST.DAT").find('Q'), std::string::npos);
}

TEST_F(DirCommandTest, AnyOtherCommandIsRefusedAndNothingRuns) {
  for (const char* cmd : {"del *.*", "dir NET\\*.MSG >X", "dir /w NET\\*.MSG", "echo hi >X", "dir /w x >"}) {
    EXPECT_THROW(command.run(cmd), Failure) << cmd;
  }
  EXPECT_TRUE(listNames(".").empty());
}

TEST(DosPatternTest, MatchesLikeDos) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {{"12.MSG", "*.MSG", true}, {"12.msg", "*.MSG", true}, {"12.MSGX", "*.MSG", false},
               {"NOEXT", "*.*", true},    {"A.B", "*.*", true},      {"QRI00012.001", "QRI?????.*", true},
               {"QRO00012.001", "QRI*.*", false}, {"MSG", "*.MSG", false}};
  for (const Case& c : cases) EXPECT_EQ(matchesDosPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace qrb::test
