// qrb-view QRB-NODE.LST: every entry of the node list as the sysop wrote it, and the
// entries the node-list compile would refuse, with the compile's own reason, before a
// compile leaves the league with the old list.
#include <gtest/gtest.h>

#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

TEST(NodeListTextViewTest, ShowsEveryEntryAndTheCompilesReasonForOneItRefuses) {
  TempDir dir;
  writeFile("QRB-NODE.LST", "1:100/1\nQuorba Central  \n 1:100/2\r\n  Night Owl BBS\r\n2:200/3.1\r\nHarbour\x1a"
                            "1:1xx/9\r\nAfter the end\r\n");
  ViewerRun run = runViewerWith({"QRB-NODE.LST"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "QRB-NODE.LST: the node list as the sysop writes it, 3 entries\n"
            "  #  Line  Address    BBS name         Refused\n"
            "  -  ----  ---------  ---------------  -------\n"
            "  1     1  1:100/1    Quorba Central\n"
            "  2     3   1:100/2     Night Owl BBS\n"
            "  3     5  2:200/3.1  Harbour\n");
}

// One row per list the compile refuses: the view fails (exit 1) with the reason the
// compile shows (the same lines as the compile's own test), and marks every entry.
TEST(NodeListTextViewTest, AListTheCompileRefusesIsAnErrorWithTheCompilesReason) {
  struct Case {
    std::string list;
    std::string reason;
  } cases[] = {
      {"1:100/1\r\nFirst BBS\r\n1:100/2\r\nSecond BBS\r\n2:200/3\r\n", "Line 6: BBS name missing"},
      {"1:100/1\r\nFirst BBS\r\n1:100  \r\nSecond BBS\r\n", "Line 3: 1:100 - not a zone:net/node address"},
      {"First BBS\r\n1:100/1\r\n", "Line 1: First BBS - not a zone:net/node address"},
      {"1:100/40000\r\nBig\r\n", "Line 1: 1:100/40000 - not a zone:net/node address"},
      {"1:1xx/2\r\nNight Owl BBS\r\n1:100/\r\nNone\r\n", "Line 1: 1:1xx/2 - not a zone:net/node address"},
      {"x", "holds 1 byte: the compile takes it for no list (\"File Not Found\") and deletes it"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile("QRB-NODE.LST", c.list);
    ViewerRun run = runViewerWith({"QRB-NODE.LST"});
    EXPECT_EQ(run.status, 1) << c.list;
    const std::string error = c.list.size() < 2 ? c.reason : "the compile refuses it: " + c.reason;
    EXPECT_EQ(run.err, "qrb-view: QRB-NODE.LST: " + error + "\n") << c.list;
    if (c.list.size() >= 2) {
      EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
    }

    ViewerRun json = runViewerWith({"--json", "QRB-NODE.LST"});
    EXPECT_NE(json.out.find("\"compiles\": false"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"error\": \"" + (c.list.size() < 2 ? std::string("holds 1 byte") : error)),
              std::string::npos)
        << json.out;
  }
}

// A name holding an escape sequence is shown, never obeyed.
TEST(NodeListTextViewTest, ControlBytesInTheListAreShownNotSent) {
  TempDir dir;
  writeFile("QRB-NODE.LST", "1:100/1\r\nEvil\x1b[2J\x07\r\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"QRB-NODE.LST"},
                                               std::vector<std::string>{"--json", "QRB-NODE.LST"}}) {
    ViewerRun run = runViewerWith(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(cleanUtf8(run.out)) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  }
}

}  // namespace
}  // namespace qrb::test
