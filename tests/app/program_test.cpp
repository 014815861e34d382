#include <gtest/gtest.h>

#include "run/state/failure_handler.h"
#include "support/memory_platform.h"

namespace qrb::test {
namespace {

// A word that is no command is also named in one line on the error stream, as typed
// (outer blanks removed, control bytes as "?"), since a scheduled run's screen goes
// nowhere; no word and a help word write nothing there.
TEST(ProgramTest, UsageForEmptyTailAndUnknownWord) {
  MemoryBoard dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string named;  // the word the error line names, when the status is kExitUsage
  } cases[] = {
      {{}, kExitOk, ""},
      {{"   "}, kExitOk, ""},
      {{"-IBBSOUT", "NOW"}, kExitUsage, "-IBBSOUT NOW"},
      {{"IBBSOUT"}, kExitUsage, "IBBSOUT"},
      {{"-HELP"}, kExitUsage, "-HELP"},
      {{" -ibbsotu "}, kExitUsage, "-ibbsotu"},
      {{"-IBBS\x1b[2JOUT\n"}, kExitUsage, "-IBBS?[2JOUT?"},
      {{"--help"}, kExitOk, ""},
      {{" -? "}, kExitOk, ""},
      {{"-h"}, kExitOk, ""},
      {{"--help", "-IBBSOUT"}, kExitUsage, "--help -IBBSOUT"}};
  for (const Case& c : cases) {
    MemoryPlatform p(dir);
    EXPECT_EQ(p.run(c.args), c.status);
    EXPECT_EQ(p.screen.line(1), "## QRB-IBBS Interbbs Module ver" QRB_VERSION);
    EXPECT_EQ(p.screen.line(4), "<Usage>");
    EXPECT_EQ(p.screen.line(11), "-IBBSOUT       Process Outgoing IBBS packets");
    EXPECT_EQ(p.screen.cell(1, 1).foreground, 7);
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG"));
    const std::string error = c.status == kExitUsage ? "qrb-ibbs: \"" + c.named +
                                                           "\" is not a command word; use -IBBSOUT, -IBBSIN or "
                                                           "-SETUP (qrb-ibbs --help)\n"
                                                     : "";
    EXPECT_EQ(p.screen.errors(), error) << c.named;
  }
}

// A run started in a folder without configuration leaves the folder as it was.
TEST(ProgramTest, MissingConfigurationEndsWithError001AndCreatesNothing) {
  MemoryBoard dir;
  for (const char* word : {"-IBBSOUT", " -ibbsin "}) {
    MemoryPlatform p(dir);
    EXPECT_EQ(p.run({word}), kExitFailure);
    EXPECT_EQ(p.screen.line(1), "ERROR:001" + std::string(kFailureText));
    EXPECT_NE(p.screen.line(2).find("QRB-IBBS.CFG"), std::string::npos);
    const std::string reason = "read " + dir.path() +
                               "/QRB-IBBS.CFG: no such file; start the program in the board's folder, or make one "
                               "there with QRB-IBBS -SETUP";
    EXPECT_EQ(p.screen.line(2) + p.screen.line(3), reason);
    EXPECT_EQ(p.screen.errors(), "qrb-ibbs: ERROR:001: " + reason + "\n");
    EXPECT_EQ(dir.listNames(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace qrb::test
