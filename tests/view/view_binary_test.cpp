// End-to-end: the built qrb-view on files written the way the program writes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "records/score_record.h"
#include "support/score_lists.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

#ifdef QRB_VIEW_BINARY

struct ViewRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the viewer for at most 20 seconds; `environment` goes before it on the command
// line of env (e.g. "-u QRB_CHARSET LC_ALL=C").
ViewRun runView(const std::string& arguments, const std::string& environment = "QRB_CHARSET=utf-8") {
  // The arguments stay unquoted so that the shell splits them into separate options and file
  // names. Both outputs land in the current directory and are overwritten by the next run, so a
  // test needs its TempDir before calling this.
  std::string command = "timeout 20 env " + environment + " '" + QRB_VIEW_BINARY + "' " + arguments + " >view.out 2>view.err";
  int raw = std::system(command.c_str());
  ViewRun run;
  // system() returns a wait status, not an exit code. A viewer stopped by the time limit shows up
  // as 124, the exit code of timeout; -1 means that the shell itself did not exit normally.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile("view.out");
  run.err = readFile("view.err");
  return run;
}

TEST(ViewBinaryTest, ShowsFilesAndReportsTheDamagedOne) {
  TempDir dir;
  makeBoardFolders(".");
  saveConfig(boardConfig(".", BoardSettings{}));
  writeFile("game/TOP-IBBS.DAT", scoreBytes("", "Test Board", "Ann", 1200));
  // One whole 74-byte record plus the 3 bytes of "cut" makes 77 bytes, hence the "3 bytes follow"
  // in the message expected below.
  writeFile("game/QUORBA.IBT", scoreBytes("", "Test Board", "Ann", 1200) + "cut");

  ViewRun run = runView("QRB-IBBS.CFG game/TOP-IBBS.DAT game/QUORBA.IBT");
  // One damaged file is enough for status 1, yet the other two must still be shown on standard
  // output.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find("QRB-IBBS.CFG: the configuration, node 1:234/5\n"), 0u) << run.out;
  EXPECT_NE(run.out.find("game/TOP-IBBS.DAT: the league list the game shows, 1 record\n"), std::string::npos);
  EXPECT_NE(run.out.find("  1             Test Board  Ann           1200\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "qrb-view: game/QUORBA.IBT: 3 bytes follow the last whole 74-byte record (the file is cut short or damaged)\n");

  run = runView("--json game/TOP-IBBS.DAT");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("{\n  \"file\": \"game/TOP-IBBS.DAT\",\n  \"kind\": \"topList\","), 0u) << run.out;

  run = runView("");
  EXPECT_EQ(run.status, 2);
  run = runView("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrb-ibbs " QRB_VERSION "\n");
}

// The tables follow the locale's character set, or QRB_CHARSET; JSON stays UTF-8.
TEST(ViewBinaryTest, TablesFollowTheLocaleJsonStaysUtf8) {
  TempDir dir;
  // In code page 437 the bytes 0x81 and 0xDB are ü and a full block, which plain ASCII can only
  // replace, here by ? and #. The escape byte must come out as ^[ in every character set, so that
  // a terminal doesn't obey the "[2J" after it.
  writeFile("QRB-IBBS.LOG", ">03-05-2000 14:07:33 QR202 Inbound File: QRO\x81\xDB\x1b[2J.001\r\n");
  struct Case {
    const char* environment;
    const char* line;
  } cases[] = {
      {"-u QRB_CHARSET LC_ALL=C.UTF-8", "QRO\xC3\xBC\xE2\x96\x88^[[2J.001\n"},
      {"-u QRB_CHARSET LC_ALL=C", "QRO?#^[[2J.001\n"},
      {"QRB_CHARSET=cp437 LC_ALL=C", "QRO\x81\xDB^[[2J.001\n"},
  };
  for (const Case& c : cases) {
    ViewRun run = runView("QRB-IBBS.LOG", c.environment);
    EXPECT_EQ(run.status, 0) << c.environment;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.environment << ": " << run.out;
    // The same UTF-8 text is expected in each environment, even where the table has just been
    // written in ASCII or code page 437.
    run = runView("--json QRB-IBBS.LOG", c.environment);
    EXPECT_NE(run.out.find("QRO\xC3\xBC\xE2\x96\x88^[[2J.001\""), std::string::npos) << c.environment << ": " << run.out;
  }
}

#endif

}  // namespace
}  // namespace qrb::test
