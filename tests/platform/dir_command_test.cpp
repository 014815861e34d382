#include "platform/dir_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/failure.h"
#include "platform/posix/posix_file_system.h"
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

// The footer's total is grouped by thousands, and a name with a base of nine characters
// is no 8.3 name: it is neither shown nor counted.
TEST_F(DirCommandTest, TheTotalIsGroupedByThousandsAndLongBasesAreLeftOut) {
  struct Case {
    std::vector<int64_t> sizes;
    const char* footer;
  } cases[] = {
      {{999}, "        1 file(s)            999 bytes"},
      {{1000}, "        1 file(s)          1,000 bytes"},
      {{999999, 1}, "        2 file(s)      1,000,000 bytes"},
      {{1234000, 567}, "        2 file(s)      1,234,567 bytes"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("NET");
    makeDirs("NET");
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const std::string name = "NET/" + std::to_string(i + 1) + ".MSG";
      writeFile(name, "");
      ASSERT_EQ(::truncate(name.c_str(), c.sizes[i]), 0);
      touchAt(name + "x", 1000);  // a name the pattern does not match
    }
    writeFile("NET/123456789.MSG", std::string(5000, 'x'));
    command.run("dir /w NET\\*.MSG >LIST.DAT");
    const std::string listing = readFile("LIST.DAT");
    EXPECT_NE(listing.find(std::string("\r\n") + c.footer + "\r\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("123456789"), std::string::npos) << listing;
  }
}

// For a reader that needs no order: the same names in the same cells, as the folder
// holds them, and the count of files in the footer (the names alone carry no sizes).
TEST_F(DirCommandTest, AListingAsStoredShowsTheSameNamesInTheSameForm) {
  makeDirs("NET/SUBDIR.MSG");
  ASSERT_EQ(::mkfifo("NET/5.MSG", 0600), 0);
  ASSERT_EQ(::symlink("41.MSG", "NET/6.MSG"), 0);
  ASSERT_EQ(::symlink("nowhere", "NET/8.MSG"), 0);
  long seconds = 2000;
  for (const char* name : {"7.msg", "12.MSG", "3.MSG", "Mixed.Msg", "longfilename.msg", "two words.msg", "README.TXT",
                           "40.MSG", "41.MSG", "42.MSG", "43.MSG", "44.MSG"}) {
    touchAt(std::string("NET/") + name, seconds -= 100);  // each older than the one before
  }
  command.run("dir /w NET\\*.MSG >LIST.DAT", ListingOrder::AsStored);
  const std::string listing = readFile("LIST.DAT");
  const std::string head = " Volume in drive C has no label\r\n Directory of NET\r\n\r\n";
  const std::string foot = "        9 file(s)\r\n";
  ASSERT_EQ(listing.substr(0, head.size()), head);
  ASSERT_GE(listing.size(), head.size() + foot.size());
  ASSERT_EQ(listing.substr(listing.size() - foot.size()), foot);
  std::vector<std::string> lines;
  const std::string body = listing.substr(head.size(), listing.size() - head.size() - foot.size());
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(body.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 2u);
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    for (size_t cell = 0; cell < line.size(); cell += 16) {
      std::string name = line.substr(cell, 16);
      if (cell + 16 < line.size()) {
        EXPECT_EQ(name.back(), ' ') << line;  // every cell but the last is 16 wide
      }
      names.push_back(name.substr(0, name.find(' ')));
    }
  }
  EXPECT_EQ(lines[0].size(), 4 * 16 + names[4].size());  // five names to a full line
  std::sort(names.begin(), names.end());
  // Folders, links and special files are left out, as are names that are not 8.3; names
  // are spelled as on the host.
  EXPECT_EQ(names, (std::vector<std::string>{"12.MSG", "3.MSG", "40.MSG", "41.MSG", "42.MSG", "43.MSG", "44.MSG",
                                             "7.msg", "Mixed.Msg"}));
}

TEST_F(DirCommandTest, AMissingFolderOrNoMatchListsFileNotFound) {
  makeDirs("EMPTY");
  for (auto [cmd, order] : {std::pair{"dir /w NOSUCH\\*.* >LIST.DAT", ListingOrder::OldestFirst},
                            std::pair{"DIR /W EMPTY\\*.MSG >LIST.DAT", ListingOrder::OldestFirst},
                            std::pair{"dir /w NOSUCH\\*.MSG >LIST.DAT", ListingOrder::AsStored},
                            std::pair{"DIR /W EMPTY\\*.MSG >LIST.DAT", ListingOrder::AsStored}}) {
    command.run(cmd, order);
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
