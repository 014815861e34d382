#include <gtest/gtest.h>

#include "setup/setup_session.h"

namespace qrb::test {
namespace {

// A script configures a co-ordinator and compiles its node list by piping keys into the
// built program: menu letters as single keys (the line ends behind them are ignored),
// editor options and values one line each.
TEST(SetupBinaryTest, PipedKeysConfigureABoardAndCompileItsNodeList) {
  TempDir dir;
  makeDirs(dir.path() + "/ibbs");
  writeFile(dir.path() + "/ibbs/QRB-NODE.LST", "2:250/105\r\nLeague Hub\r\n2:250/7\r\nMember Seven\r\n");
  const std::string keys =
      "C\n"
      "A\n2:250/105\n"
      "D\n" + dir.path() + "/ibbs\n"
      "J\n"
      "I\n"
      "K\n\"Doe, Jane\"\n"
      "L\nLeague Hub\n"
      "Q\n"
      "N\n"
      "Q\n";
  BinaryRun run = runBinary(dir.path(), {"-SETUP"}, keys);
  EXPECT_EQ(run.status, 0) << run.output;

  std::string ibbs = padded(dir.path() + "/ibbs", 60);
  for (char& c : ibbs) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::string expected = padded("2:250/105", 35) + padded("0:0/0", 35) + padded("C:\\QUORBA", 60) + ibbs +
                         padded("C:\\QUORBA\\IBBS\\DATA", 60) + padded("C:\\FD\\NETMAIL", 60) +
                         padded("C:\\FD\\FILE", 60) + padded("C:\\QUORBA\\IBBS\\LOG", 60) +
                         std::string{5, 0, 5, 2, 0, static_cast<char>(250), 0, 105, 0} + padded("Doe, Jane", 33) +
                         padded("League Hub", 34);
  ASSERT_EQ(expected.size(), 506u);
  EXPECT_EQ(readFile(dir.path() + "/QRB-IBBS.CFG"), expected);

  std::string nodes = std::string{2, 0, static_cast<char>(250), 0, 105, 0} + padded("League Hub", 35) +
                      std::string{2, 0, static_cast<char>(250), 0, 7, 0} + padded("Member Seven", 35);
  EXPECT_EQ(readFile(dir.path() + "/ibbs/QRB-NODE.DAT"), nodes);
  EXPECT_NE(run.output.find("2 Entries Processed"), std::string::npos);
}

// Keys that run out before Q end the run all the same, without saving.
TEST(SetupBinaryTest, EndOfPipedKeysEndsTheRun) {
  TempDir dir;
  BinaryRun run = runBinary(dir.path(), {"-SETUP"}, "C\nA\n1:2/3\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(fileExists(dir.path() + "/QRB-IBBS.CFG"));
  BinaryRun none = runBinary(dir.path(), {"-SETUP"}, "");
  EXPECT_EQ(none.status, 0);
}

}  // namespace
}  // namespace qrb::test
