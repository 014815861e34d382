// The three .exe under wine: --help and --version give the very bytes the Linux build
// writes (the texts of the same entry functions, run in-process here), LF line ends and
// all, on standard output, with nothing on standard error and status 0.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/usage_screen.h"
#include "platform/charset.h"
#include "platform/version.h"
#include "support/bounded_run.h"
#include "support/test_board.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "view/run_bulletin.h"
#include "view/run_viewer.h"

namespace qrb::test {
namespace {

struct Program {
  const char* name;
  std::string path;
};

// What the Linux build of the program writes for `word`: its entry function's text.
std::string linuxText(const std::string& program, const std::string& word) {
  std::ostringstream out, err;
  if (program == "qrb-ibbs") return word == "--version" ? std::string(kVersionLine) + "\n" : helpText();
  if (program == "qrb-view") {
    if (word == "--version") return std::string(kVersionLine) + "\n";
    view::runViewer({word}, out, err, Charset::Utf8);
  } else {
    MemoryFileSystem files;
    FixedClock clock(DateTime{});
    view::runBulletin({word}, files, clock, out, err, Charset::Utf8);
  }
  return out.str();
}

TEST(WindowsProgramTextsTest, HelpAndVersionAreTheLinuxBuildsBytes) {
  for (const Program& program : {Program{"qrb-ibbs", binaryPath()}, Program{"qrb-view", QRB_VIEW_BINARY},
                                  Program{"qrb-bulletin", QRB_BULLETIN_BINARY}}) {
    for (const char* word : {"--help", "--version"}) {
      const std::string where = std::string(program.name) + " " + word;
      const std::string expected = linuxText(program.name, word);
      ASSERT_FALSE(expected.empty()) << where;
      BoundedRun started{"", {word}, ""};
      started.program = program.path;
      const BoundedResult run = runBounded(started, 60);
      EXPECT_EQ(run.status, 0) << where;
      EXPECT_EQ(run.output, expected) << where;
      EXPECT_EQ(run.output.find('\r'), std::string::npos) << where << ": CR LF line ends (text mode)";
      EXPECT_EQ(run.errors, "") << where;
    }
  }
}

}  // namespace
}  // namespace qrb::test
