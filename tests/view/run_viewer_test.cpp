/*
 * Writes small files into a temporary directory, runs the viewer on them and checks the exit
 * status, the normal output and the error output together. The cases cover damaged, missing and
 * unrecognised files, several files in one run, the command line, and the character set of the
 * output. A file that fails costs one error line and status 1, while the remaining files are still
 * shown. A TempDir comes first in each test, because the files are written and named by relative
 * paths.
 */
#include "view/run_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "records/score_record.h"
#include "records/league_records.h"
#include "support/record_layouts.h"
#include "support/score_lists.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

// Exactly one whole record of 74 bytes, so a test can cut it to 73 or append a byte to get a known
// remainder.
std::string oneScore() { return scoreBytes("", "B", "P", 1); }

// Each case runs once as text and once as JSON, and both must give status 1 and the same error
// line. Damage at the end does not hide what comes before it: a configuration of 507 bytes is
// shown from its first 506, and the one byte left over is reported. A file too short for its fixed
// record or header gives only the error.
TEST(RunViewerTest, DamagedUnreadableAndUnknownFilesGiveOneLineAndStatusOne) {
  TempDir dir;
  makeDirs("QUORBA.IBT");  // a folder where a list should be
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;  // after "qrb-view: <name>: "
    bool shown;         // the whole records are still shown
  } cases[] = {
      {"TOP-IBBS.DAT", oneScore().substr(0, 73), "73 bytes follow the last whole 74-byte record (the file is cut short or damaged)", true},
      {"QRI00005.001", oneScore() + "x", "1 byte follows the last whole 74-byte record (the file is cut short or damaged)", true},
      {"QRB-NODE.DAT", nodeBytes(1, 2, 3, "N") + "z", "1 byte follows the last whole 41-byte record (the file is cut short or damaged)", true},
      {"QRB-IBBS.IDX", std::string(24, 'K'), "24 bytes follow the last whole 25-byte record (the file is cut short or damaged)", true},
      {"PACKET.CTL", "\x07\x00\x01", "1 byte follows the last whole 2-byte record (the file is cut short or damaged)", true},
      {"PACKET.CTL", "\x07", "1 byte follows the last whole 2-byte record (the file is cut short or damaged)", true},
      {"QRB-IBBS.GHS", "", "holds 0 bytes, the high score record needs 64", false},
      {"QRB-IBBS.GHS", std::string(63, ' '), "holds 63 bytes, the high score record needs 64", false},
      {"QRB-IBBS.CFG", "", "holds 0 bytes, the configuration record is 506 (run QRB-IBBS -SETUP to save one)", false},
      {"QRB-IBBS.CFG", std::string(507, '\0'), "1 byte follows the last whole 506-byte record (the file is cut short or damaged)", true},
      {"1.MSG", "", "holds 0 bytes, shorter than the 190-byte message header", false},
      {"2.msg", std::string(189, '\0'), "holds 189 bytes, shorter than the 190-byte message header", false},
      {"README.TXT", "hello", "not a file of QRB-IBBS: none of the names qrb-view knows (see qrb-view --help)", false},
      {"QUORBA.IBT", "", "cannot read: is a directory", false},
      {"QRB-IBBS.TMP", "", "cannot read: No such file or directory", false},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    // These two names must stay unwritten: the first is already a folder, and the second has to be
    // absent to give the "No such file" error.
    if (name != "QUORBA.IBT" && name != "QRB-IBBS.TMP") writeFile(name, c.bytes);
    for (bool json : {false, true}) {
      std::vector<std::string> args = {name};
      if (json) args.insert(args.begin(), "--json");
      ViewerRun run = runViewerWith(args);
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(run.err, "qrb-view: " + name + ": " + c.error + "\n") << name;
      if (json) {
        // The pattern includes the closing brace, so the error must be the last member of the
        // object. With a single file that object stands alone, without an array around it.
        EXPECT_NE(run.out.find("\"error\": \"" + std::string(c.error) + "\"\n}\n"), std::string::npos) << run.out;
      } else {
        // Only the text form can be empty. JSON output always carries at least the object with the
        // error.
        EXPECT_EQ(!run.out.empty(), c.shown) << name << "\n" << run.out;
      }
    }
    // The folder is left out because unlink is for files. For the name that was never written the
    // call just fails, and its result is ignored.
    if (name != "QUORBA.IBT") ::unlink(c.name);
  }
}

// The missing file stands between two good ones, so the test sees both that the first is kept and
// that the run goes on after the failure.
TEST(RunViewerTest, SeveralFilesAreShownInOrderAndABadOneDoesNotStopTheOthers) {
  TempDir dir;
  writeFile("QUORBA.IBT", oneScore());
  writeFile("TOP-IBBS.DAT", oneScore() + oneScore());
  ViewerRun run = runViewerWith({"QUORBA.IBT", "missing.MSG", "TOP-IBBS.DAT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qrb-view: missing.MSG: cannot read: No such file or directory\n");
  size_t first = run.out.find("QUORBA.IBT: the game's local score list, 1 record\n");
  // The leading newline in the pattern makes the second summary start a line of its own.
  size_t second = run.out.find("\nTOP-IBBS.DAT: the league list the game shows, 2 records\n");
  EXPECT_EQ(first, 0u) << run.out;
  EXPECT_NE(second, std::string::npos) << run.out;

  // With more than one file the JSON objects become the elements of one array, in the order of the
  // arguments.
  run = runViewerWith({"--json", "QUORBA.IBT", "missing.MSG", "TOP-IBBS.DAT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(0, 20), "[\n  {\n    \"file\": \"Q");
  // The unreadable file keeps its place in the array. Its kind comes from the name alone, as there
  // are no contents to judge by, and the comma after the brace shows that another element follows.
  EXPECT_NE(run.out.find("  {\n    \"file\": \"missing.MSG\",\n    \"kind\": \"message\",\n"
                         "    \"error\": \"cannot read: No such file or directory\"\n  },\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 6), "  }\n]\n");
  EXPECT_TRUE(cleanUtf8(run.out));
}

// Usage goes to the normal output when it is asked for and to the error output when the call is
// wrong. Help wins even if a file name follows it.
TEST(RunViewerTest, CommandLine) {
  TempDir dir;
  // The file exists, so the case after "--" is not one of a missing file; "--" ends the options
  // and turns "--json" into a name.
  writeFile("--json", "");
  struct Case {
    std::vector<std::string> args;
    int status;
    bool usageOnOut;
    bool usageOnErr;
  } cases[] = {
      {{}, view::kViewUsage, false, true},
      {{"--json"}, view::kViewUsage, false, true},
      {{"--xml", "QUORBA.IBT"}, view::kViewUsage, false, true},
      {{"--help"}, view::kViewOk, true, false},
      {{"-h", "QUORBA.IBT"}, view::kViewOk, true, false},
      {{"--", "--json"}, view::kViewDamaged, false, false},  // a file named --json, unknown
  };
  for (const Case& c : cases) {
    ViewerRun run = runViewerWith(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.find("Usage: qrb-view [--json] FILE...") != std::string::npos, c.usageOnOut);
    EXPECT_EQ(run.err.find("Usage: qrb-view [--json] FILE...") != std::string::npos, c.usageOnErr);
  }
  // No file is given here either, yet the first line complains about the option.
  ViewerRun run = runViewerWith({"--xml"});
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "qrb-view: unknown option --xml");
}

// Tables and error lines follow the terminal's set; JSON is UTF-8 whatever the set.
TEST(RunViewerTest, TextsInTheTerminalsSetAndJsonInUtf8) {
  TempDir dir;
  // These are code page 437 bytes: 0x82 is é, 0xDB a full block, 0xB3 a vertical line and 0x81 ü.
  writeFile("TOP-IBBS.DAT", scoreBytes("", "Caf\x82 \xDB\xB3", "M\x81ller", 1200));
  // An empty message is too short for its header, which forces an error line that contains the
  // non-ASCII name.
  writeFile("\xC3\xBC.MSG", "");
  struct Case {
    Charset set;
    const char* row;
    const char* err;
  } cases[] = {
      {Charset::Utf8, "  1             Café █│   Müller        1200\n", "qrb-view: ü.MSG: "},
      {Charset::Cp437, "  1             Caf\x82 \xDB\xB3   M\x81ller        1200\n", "qrb-view: \xC3\xBC.MSG: "},
      {Charset::Ascii, "  1             Caf? #|   M?ller        1200\n", "qrb-view: ??.MSG: "},
  };
  // Record texts are converted from code page 437, but the path is not: its two bytes pass
  // unchanged under Cp437 and become two question marks under Ascii.
  for (const Case& c : cases) {
    ViewerRun run = runViewerWith({"TOP-IBBS.DAT", "\xC3\xBC.MSG"}, c.set);
    EXPECT_NE(run.out.find(c.row), std::string::npos) << run.out;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    run = runViewerWith({"--json", "TOP-IBBS.DAT"}, c.set);
    EXPECT_NE(run.out.find("\"playerName\": \"Müller\""), std::string::npos) << run.out;
  }
}

// A newline in the path is printed as a question mark, since a raw one would split the message in
// two.
TEST(RunViewerTest, AnErrorLineStaysOneLineWhateverThePath) {
  TempDir dir;
  ViewerRun run = runViewerWith({"odd\nname.msg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qrb-view: odd?name.msg: cannot read: No such file or directory\n");
  // The byte 0xFF never occurs in valid UTF-8, so copying the path unchanged into the JSON would
  // fail this check.
  run = runViewerWith({"--json", "bad\xFFname"});
  EXPECT_TRUE(cleanUtf8(run.out)) << run.out;
}

}  // namespace
}  // namespace qrb::test
