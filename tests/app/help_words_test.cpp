// The three programs answer the same help words the same way: plain text on standard
// output, status 0, nothing on standard error, no screen cleared, no file made.
#include <gtest/gtest.h>

#include "support/bounded_run.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

struct Program {
  const char* name;
  std::string path;
  const char* usage;  // how its help begins
};

TEST(HelpWordsTest, EveryProgramAnswersHelpHAndQuestionMarkAlike) {
  TempDir dir;
  const Program programs[] = {
      {"qrb-ibbs", binaryPath(), "Usage: qrb-ibbs "},
      {"qrb-view", QRB_VIEW_BINARY, "Usage: qrb-view "},
      {"qrb-bulletin", QRB_BULLETIN_BINARY, "Usage: qrb-bulletin "},
  };
  for (const Program& program : programs) {
    std::string first;
    for (const char* word : {"--help", "-h", "-?"}) {
      BoundedRun run;
      run.directory = dir.path();
      run.arguments = {word};
      run.program = program.path;
      const BoundedResult result = runBounded(run);
      const std::string where = std::string(program.name) + " " + word;
      EXPECT_EQ(result.status, 0) << where;
      EXPECT_EQ(result.errors, "") << where;
      EXPECT_EQ(result.output.rfind(program.usage, 0), 0u) << where << ":\n" << result.output;
      EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << where << ": the help is plain text";
      EXPECT_NE(result.output.find("--version"), std::string::npos) << where;
      EXPECT_NE(result.output.find(std::string(program.name) + "(1)"), std::string::npos)
          << where << ": the help names the manual page";
      if (first.empty()) first = result.output;
      EXPECT_EQ(result.output, first) << where << ": not the same text as --help";
    }
  }
  EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qrb::test
