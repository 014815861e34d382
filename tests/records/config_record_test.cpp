/*
 * Saves configuration records in a temporary board folder, loads them and checks the settings, the
 * log, the screen and the ways loading fails. A test writes QRB-IBBS.CFG first, then calls
 * loadConfig on a RunState, or runs the program through TestPlatform to see its exit status and
 * screen. A successful load leaves the log open, so the test closes it, or handleFailure does.
 */
#include "records/config_record.h"

#include <gtest/gtest.h>

#include "run/state/activity_log.h"
#include "run/state/failure_handler.h"
#include "run/state/load_config.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

class LoadConfigTest : public ::testing::Test {
 protected:
  LoadConfigTest() : state(p.platform) { makeBoardFolders(dir.path()); }
  // Members are built in the order declared here. The state takes p.platform, so p has to stand
  // before it.
  TempDir dir;
  TestPlatform p;
  RunState state;
};

TEST_F(LoadConfigTest, DerivesTheRunSettingsOpensTheLogAndDrawsTheScreen) {
  ConfigRecord r = boardConfig(dir.path());
  r.setText(config::gameDirectory, " " + dir.path() + "/game");  // a leading blank stays
  r.setByte(config::coordinatorFlag, 1);                          // only 5 means on
  saveConfig(r);
  loadConfig(state);
  EXPECT_FALSE(state.settings.coordinator);
  EXPECT_EQ(state.settings.routeTo, "1:234/1");
  EXPECT_EQ(state.settings.ownAddress, "1:234/5");
  EXPECT_EQ(state.settings.gameDirectory, " " + dir.path() + "/game");
  EXPECT_EQ(state.settings.logDirectory, dir.path() + "/log");
  EXPECT_EQ(state.config.int16At(config::node), 5);
  EXPECT_TRUE(state.log.handle.has_value());
  // The checkpoint stays at the last step of loading, the same code a missing log folder gives
  // below. Until another is set, a failure would be reported under it.
  EXPECT_EQ(state.checkpoint, "ERROR:002");
  EXPECT_EQ(p.screen.text(11, 8, 11), "IBBS Status");
  closeLog(state);
}

TEST_F(LoadConfigTest, ReadsOnlyTheFirstRecordOfAnyLength) {
  ConfigRecord r = boardConfig(dir.path(), {.coordinator = true});
  // The file is tried whole, with 506 bytes after it, and cut to 480 bytes. The cut falls inside
  // the board's name, so \"Test Bo\" is what remains of \"Test Board\".
  struct Case {
    std::string bytes;
    bool coordinator;
    std::string bbsName;
  } cases[] = {
      {r.bytes(), true, "Test Board"},
      {r.bytes() + std::string(506, 'x'), true, "Test Board"},
      {r.bytes().substr(0, 480), true, "Test Bo"},  // the rest reads as zero bytes
  };
  for (const Case& c : cases) {
    writeFile("QRB-IBBS.CFG", c.bytes);
    // A new state for each row, so settings from the row before cannot make this one pass.
    RunState s(p.platform);
    loadConfig(s);
    EXPECT_EQ(s.settings.coordinator, c.coordinator);
    // Only the expected start is compared, because the cut record does not hold the rest of the
    // name.
    EXPECT_EQ(s.config.text(config::bbsName).substr(0, c.bbsName.size()), c.bbsName);
    closeLog(s);
    EXPECT_EQ(readFile("QRB-IBBS.CFG"), c.bytes);  // never written
  }
}

TEST_F(LoadConfigTest, FailuresEndTheRunWithTheCodeTheReasonAndStatusOne) {
  struct Case {
    std::string config;
    std::string code;
    std::string reasonStart;
  } cases[] = {
      {"", "ERROR:001", "read QRB-IBBS.CFG: no configuration saved (0 bytes)"},
      {"x", "ERROR:001", "read QRB-IBBS.CFG: no configuration saved (1 bytes)"},
      {[&] {
         // Only the log folder is wrong in this record, so the run gets past reading the
         // configuration and fails at the next step, with ERROR:002 instead of ERROR:001.
         ConfigRecord r = boardConfig(dir.path());
         r.setText(config::logDirectory, dir.path() + "/nolog");
         return r.bytes();
       }(),
       "ERROR:002", "Logs Path " + dir.path() + "/nolog: no such folder; make it, or correct the Logs Path with "
                    "QRB-IBBS -SETUP"},
  };
  for (const Case& c : cases) {
    writeFile("QRB-IBBS.CFG", c.config);
    TestPlatform run;
    EXPECT_EQ(run.run({"-IBBSIN"}), kExitFailure);
    EXPECT_EQ(run.screen.line(1), c.code + std::string(kFailureText));
    // A reason longer than a row goes on in the next.
    const std::string reason = run.screen.line(2) + (run.screen.line(2).size() == 80 ? run.screen.line(3) : "");
    // A search backwards from position 0 can match only there, so this asks whether the reason
    // starts with the text.
    EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
    EXPECT_FALSE(fileExists(dir.path() + "/log/QRB-IBBS.LOG"));
  }
}

TEST_F(LoadConfigTest, AFailureAfterTheLogIsOpenIsLoggedWithItsReason) {
  saveConfig(boardConfig(dir.path()));
  RunState s(p.platform);
  loadConfig(s);
  // Moves the code from ERROR:002 to the ERROR:013 expected in the log below.
  setCheckpoint(s, Checkpoint::NodeGameFiles);
  EXPECT_EQ(s.log.handle.has_value(), true);
  EXPECT_EQ(handleFailure(s, "open /x/QUORBA.PLK: Permission denied").status, kExitFailure);
  // The failure handler closes the log after writing to it, so this test needs no closeLog before
  // reading the file.
  EXPECT_FALSE(s.log.handle.has_value());
  std::string log = readFile(dir.path() + "/log/QRB-IBBS.LOG");
  // The text covers the end of one log line and the whole next one, so the code and the reason
  // must follow each other directly, the reason under a time stamp of its own.
  EXPECT_NE(log.find("QR202 ERROR:013 - Invalid Configuration Data, Run QRB-IBBS -SETUP\r\n>03-05-2000 14:07:33 "
                     "QR202 open /x/QUORBA.PLK: Permission denied\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace qrb::test
