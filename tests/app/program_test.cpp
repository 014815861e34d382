/*
 * Runs the program on a test platform and checks exit status, screen lines and error output, for
 * command lines that show the usage screen and for runs without a configuration. Both tests also
 * check that no configuration file appears.
 */
#include <gtest/gtest.h>

#include "run/state/failure_handler.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

TEST(ProgramTest, UsageForEmptyTailAndUnknownWord) {
  TempDir dir;
  // The screen is the same in all cases and only the status differs: blank words count as no
  // words, while "--help" followed by a command is a wrong command line.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{}, kExitOk}, {{"   "}, kExitOk}, {{"-IBBSOUT", "NOW"}, kExitUsage}, {{"IBBSOUT"}, kExitUsage}, {{"-HELP"}, kExitUsage},
      {{"--help"}, kExitOk}, {{" -? "}, kExitOk}, {{"-h"}, kExitOk}, {{"--help", "-IBBSOUT"}, kExitUsage}};
  for (const Case& c : cases) {
    TestPlatform p;
    EXPECT_EQ(p.run(c.args), c.status);
    EXPECT_EQ(p.screen.line(1), "## QRB-IBBS Interbbs Module ver2.0.2");
    EXPECT_EQ(p.screen.line(4), "<Usage>");
    EXPECT_EQ(p.screen.line(11), "-IBBSOUT       Process Outgoing IBBS packets");
    EXPECT_EQ(p.screen.cell(1, 1).foreground, 7);
    EXPECT_FALSE(fileExists("QRB-IBBS.CFG"));
    EXPECT_EQ(p.screen.errors(), "");
  }
}

// A run started in a folder without configuration leaves the folder as it was.
TEST(ProgramTest, MissingConfigurationEndsWithError001AndCreatesNothing) {
  TempDir dir;
  // The second word has blanks and small letters; ending with kExitFailure rather than kExitUsage
  // shows that it was recognised as a command.
  for (const char* word : {"-IBBSOUT", " -ibbsin "}) {
    TestPlatform p;
    EXPECT_EQ(p.run({word}), kExitFailure);
    EXPECT_EQ(p.screen.line(1), "ERROR:001" + std::string(kFailureText));
    EXPECT_NE(p.screen.line(2).find("QRB-IBBS.CFG"), std::string::npos);
    const std::string reason = "read " + dir.path() +
                               "/QRB-IBBS.CFG: no such file; start the program in the board's folder, or make one "
                               "there with QRB-IBBS -SETUP";
    // The reason is longer than one screen row, so its two rows are joined before comparing.
    EXPECT_EQ(p.screen.line(2) + p.screen.line(3), reason);
    EXPECT_EQ(p.screen.errors(), "qrb-ibbs: ERROR:001: " + reason + "\n");
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace qrb::test
