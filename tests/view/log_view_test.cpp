/*
 * Activity logs are written byte by byte, or produced by a real outbound run, and then read back
 * through the viewer. The checks cover how lines are counted, how control bytes are made visible
 * and how the heading describes a last line without an end. The text and JSON forms must agree on
 * the shown lines.
 */
#include "view/log_view.h"

#include <gtest/gtest.h>

#include "support/score_lists.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

using namespace std::string_literals;

TEST(LogViewTest, LinesAsTheyAreWithControlBytesShownSafely) {
  TempDir dir;
  struct Case {
    // A std::string and not a C string, because the last row holds a NUL byte that would cut it
    // short; the s suffix on that literal keeps the bytes after it.
    std::string bytes;
    const char* summary;
    const char* lines;
  } cases[] = {
      {"", "0 lines", ""},
      {"a\r\n\r\nb\n", "3 lines", "a\n\nb\n"},
      {"a\n\rb", "2 lines, the last without a line end", "a\n^Mb\n"},
      // An inbound file name is the sender's: its escape sequence is shown, not obeyed.
      {">03-05-2000 14:07:33 QR202 Inbound File: QRO\x1b[2J\x81.001\r\n>lone\rCR\ttab\x7f\0\r\n"s,
       "2 lines", ">03-05-2000 14:07:33 QR202 Inbound File: QRO^[[2Jü.001\n>lone^MCR^Itab^?^@\n"},
  };
  // CR LF and a lone LF both end a line, while a CR elsewhere is content and appears as ^M.
  for (const Case& c : cases) {
    writeFile("QRB-IBBS.LOG", c.bytes);
    ViewerRun run = runViewerWith({"QRB-IBBS.LOG"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "QRB-IBBS.LOG: the activity log, " + std::string(c.summary) + "\n" + c.lines);
    EXPECT_TRUE(cleanUtf8(run.out)) << run.out;
  }
  // Reads the file left by the last row. The 71 bytes are those on disk, before ESC, CR, tab, DEL
  // and NUL become two characters each.
  ViewerRun run = runViewerWith({"--json", "QRB-IBBS.LOG"});
  EXPECT_NE(run.out.find("  \"kind\": \"activityLog\",\n  \"bytes\": 71,\n  \"lines\": [\n"
                         "    \">03-05-2000 14:07:33 QR202 Inbound File: QRO^[[2Jü.001\",\n"
                         "    \">lone^MCR^Itab^?^@\"\n  ],\n  \"lastLineEnded\": true,\n"),
            std::string::npos)
      << run.out;
}

// The log as a run of the program leaves it, found under any case of its name.
TEST(LogViewTest, TheLogOfARun) {
  TempDir dir;
  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  writeFile("game/QUORBA.IBT", scoreList(2));
  writeFile("game/QUORBA.PLK", "QUORBA.PLK");
  TestPlatform p;
  // ASSERT, since without a successful run there is no log to rename and view.
  ASSERT_EQ(p.run({"-IBBSOUT"}), 0);
  ::rename("log/QRB-IBBS.LOG", "log/qrb-ibbs.log");
  ViewerRun run = runViewerWith({"log/qrb-ibbs.log"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "log/qrb-ibbs.log: the activity log, 4 lines\n"
            " << QRB_IBBS v" QRB_VERSION " Log Created on 03-05-2000 at 14:07:33 >>\n"
            "\n"
            ">03-05-2000 14:07:33 QR202 Starting QRB-IBBS in OUTBOUND Mode\n"
            ">03-05-2000 14:07:33 QR202 Packet to Node 1:234/1, attached to 2.MSG\n");
}

}  // namespace
}  // namespace qrb::test
