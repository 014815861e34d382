// End-to-end runs of the built binary: command words, exit statuses, failures, locks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "shell/failure_handler.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

TEST(ShellEndToEndTest, ExitStatusTellsUsageFailureAndSuccessApart) {
  TempDir dir;
  EXPECT_EQ(runBinary(dir.path(), {}).status, 0);
  BinaryRun unknown = runBinary(dir.path(), {"-FOO"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("-IBBSIN        Process Incoming IBBS packets\r\n"), std::string::npos);
  EXPECT_FALSE(fileExists("QRB-IBBS.CFG"));

  BinaryRun missing = runBinary(dir.path(), {"-ibbsout"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("ERROR:001" + std::string(kFailureText) + "\r\n"), std::string::npos);
  EXPECT_EQ(readFile("QRB-IBBS.CFG"), "");

  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  BinaryRun run = runBinary(dir.path(), {" -IBBSIN "}, "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile("log/QRB-IBBS.LOG").rfind(" << QRB_IBBS v2.0.2 Log Created on ", 0), 0u);
  // The screen reaches the terminal as UTF-8: frame and logo glyphs, never raw CP437.
  EXPECT_NE(run.output.find("┌────"), std::string::npos);
  EXPECT_NE(run.output.find("▄"), std::string::npos);
  EXPECT_EQ(run.output.find('\xC4'), std::string::npos);
}

TEST(ShellEndToEndTest, ASecondRunWhileTheLogIsHeldEndsWithError002) {
  TempDir dir;
  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  int fd = ::open("log/QRB-IBBS.LOG", O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  BinaryRun second = runBinary(dir.path(), {"-IBBSOUT"});
  ::close(fd);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("ERROR:002" + std::string(kFailureText)), std::string::npos);
  EXPECT_NE(second.output.find("in use by another program"), std::string::npos);
  EXPECT_EQ(readFile("log/QRB-IBBS.LOG"), "");
}

}  // namespace
}  // namespace qrb::test
