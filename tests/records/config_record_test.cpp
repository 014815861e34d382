/*
 * Runs loadConfig against configurations built by boardConfig, saved as they are, lengthened, cut
 * short or edited. Loads that succeed are checked through the RunState they fill: settings, log
 * handle and checkpoint. Refused ones go through a whole run instead, because the code, the reason
 * and the exit status show only on its screen, its error output and its result. The configuration
 * has to be saved before the load, and a test that opens the log lets it go again, through
 * closeLog or handleFailure.
 */
#include "records/config_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "run/state/activity_log.h"
#include "run/state/failure_handler.h"
#include "run/state/load_config.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

// The member order matters: state is built from p.platform, so p comes before it, and dir comes
// first so that it is destroyed last, after the state and platform that used it.
class LoadConfigTest : public ::testing::Test {
 protected:
  LoadConfigTest() : state(p.platform) { makeBoardFolders(dir.path()); }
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
  // The record keeps the address twice, as text and as numbers; this is the node number that
  // belongs to 1:234/5.
  EXPECT_EQ(state.config.int16At(config::node), 5);
  EXPECT_TRUE(state.log.handle.has_value());
  // The checkpoint is the code a failure would be reported under; after a good load it still
  // stands at the log's step, the code the missing log folder gets below.
  EXPECT_EQ(state.checkpoint, "ERROR:002");
  EXPECT_EQ(p.screen.text(11, 8, 11), "IBBS Status");
  closeLog(state);
}

TEST_F(LoadConfigTest, ReadsOnlyTheFirstRecordOfAnyLength) {
  // The second row is 506 bytes longer than the record, 1012 in all. Extra length is accepted,
  // while a file even one byte short is refused.
  ConfigRecord r = boardConfig(dir.path(), {.coordinator = true});
  struct Case {
    std::string bytes;
    bool coordinator;
    std::string bbsName;
  } cases[] = {
      {r.bytes(), true, "Test Board"},
      {r.bytes() + std::string(506, 'x'), true, "Test Board"},
  };
  for (const Case& c : cases) {
    writeFile("QRB-IBBS.CFG", c.bytes);
    // A state of its own for each row, so no setting left by the row before can satisfy the
    // checks.
    RunState s(p.platform);
    loadConfig(s);
    EXPECT_EQ(s.settings.coordinator, c.coordinator);
    EXPECT_EQ(s.config.text(config::bbsName).substr(0, c.bbsName.size()), c.bbsName);
    closeLog(s);
    EXPECT_EQ(readFile("QRB-IBBS.CFG"), c.bytes);  // never written
  }
}

// A configuration that setup did not write as it stands (cut short, or edited by hand so
// that its address text and the numbers stored with it disagree) is refused under the
// configuration's code before the log is opened, saying what is wrong with it.
TEST_F(LoadConfigTest, FailuresEndTheRunWithTheCodeTheReasonAndStatusOne) {
  const ConfigRecord good = boardConfig(dir.path());
  // Edits a copy, so the rows do not affect each other. Setting the address text leaves the stored
  // numbers at 1:234/5, which is how a row gets the two to disagree.
  auto edited = [&](const std::function<void(ConfigRecord&)>& edit) {
    ConfigRecord r = good;
    edit(r);
    return r.bytes();
  };
  const std::string again = "; check it and save the configuration again with QRB-IBBS -SETUP";
  struct Case {
    const char* name;
    std::string config;
    std::string code;
    std::string reasonStart;
  } cases[] = {
      {"empty", "", "ERROR:001", "read QRB-IBBS.CFG: no configuration saved (0 bytes)"},
      {"one byte", "x", "ERROR:001", "read QRB-IBBS.CFG: no configuration saved (1 bytes)"},
      // Read as it stood, the rest as zero bytes: folders and names nobody set.
      {"cut at 300 bytes", good.bytes().substr(0, 300), "ERROR:001",
       "QRB-IBBS.CFG holds 300 bytes, the configuration record is 506: cut short; enter the settings again with "
       "QRB-IBBS -SETUP"},
      {"one byte short", good.bytes().substr(0, 505), "ERROR:001",
       "QRB-IBBS.CFG holds 505 bytes, the configuration record is 506: cut short"},
      // An editor that turned the NUL bytes into blanks: the node 5 would read as 8197.
      {"NUL bytes turned into blanks",
       [&] {
         std::string bytes = good.bytes();
         // The numbers are stored low byte first in 16 bits, so a zero high byte turned into a
         // blank (0x20) adds 8192: 1 becomes 8193, 234 becomes 8426 and 5 becomes 8197. The
         // address text holds no NUL between its characters and still reads 1:234/5.
         for (char& b : bytes) b = b == '\0' ? ' ' : b;
         return bytes;
       }(),
       "ERROR:001",
       "QRB-IBBS.CFG: Your Network Address (setup letter A) reads 1:234/5, but the numbers stored with it are "
       "8193:8426/8197" +
           again},
      {"address text changed by hand", edited([](ConfigRecord& r) { r.setText(config::ownAddress, "1:234/6"); }),
       "ERROR:001",
       "QRB-IBBS.CFG: Your Network Address (setup letter A) reads 1:234/6, but the numbers stored with it are 1:234/5" +
           again},
      {"address text that is no address", edited([](ConfigRecord& r) { r.setText(config::ownAddress, "1:2xx/5"); }),
       "ERROR:001",
       "QRB-IBBS.CFG: Your Network Address (setup letter A) \"1:2xx/5\" is not a zone:net/node address" + again},
      {"missing log folder",
       edited([&](ConfigRecord& r) { r.setText(config::logDirectory, dir.path() + "/nolog"); }), "ERROR:002",
       "Logs Path " + dir.path() + "/nolog: no such folder (names match in any case); make it, or correct the Logs "
                                   "Path with QRB-IBBS -SETUP"},
  };
  for (const Case& c : cases) {
    writeFile("QRB-IBBS.CFG", c.config);
    TestPlatform run;
    // Unlike the tests above, this goes through the whole program, since the exit status and the
    // messages are made outside loadConfig.
    EXPECT_EQ(run.run({"-IBBSIN"}), kExitFailure) << c.name;
    EXPECT_EQ(run.screen.line(1), c.code + std::string(kFailureText)) << c.name;
    // The reason below the code (it goes on in the next rows), and whole on standard error.
    EXPECT_EQ(run.screen.line(2).rfind(c.reasonStart.substr(0, 40), 0), 0u) << c.name << ": " << run.screen.line(2);
    // rfind with position 0 asks whether the text starts this way, so a row may give just the
    // beginning of its reason, as "one byte short" does.
    EXPECT_EQ(run.screen.errors().rfind("qrb-ibbs: " + c.code + ": " + c.reasonStart, 0), 0u)
        << c.name << ": " << run.screen.errors();
    // Looks in the board's usual log folder, which exists in every row, so a log opened too early
    // would be found there.
    EXPECT_FALSE(fileExists(dir.path() + "/log/QRB-IBBS.LOG")) << c.name;
  }
}

TEST_F(LoadConfigTest, AFailureAfterTheLogIsOpenIsLoggedWithItsReason) {
  saveConfig(boardConfig(dir.path()));
  RunState s(p.platform);
  loadConfig(s);
  // Moves the run on to a later step, so the failure is logged under that step's code, ERROR:013,
  // and not under the ERROR:002 that loading left.
  setCheckpoint(s, Checkpoint::NodeGameFiles);
  EXPECT_EQ(s.log.handle.has_value(), true);
  EXPECT_EQ(handleFailure(s, "open /x/QUORBA.PLK: Permission denied").status, kExitFailure);
  // handleFailure has closed the log itself, so the file can be read back without closeLog.
  EXPECT_FALSE(s.log.handle.has_value());
  std::string log = readFile(dir.path() + "/log/QRB-IBBS.LOG");
  // One search text spans both entries, which also proves that the reason follows directly after
  // the line with the code.
  EXPECT_NE(log.find("QR202 ERROR:013 - Invalid Configuration Data, Run QRB-IBBS -SETUP\r\n>03-05-2000 14:07:33 "
                     "QR202 open /x/QUORBA.PLK: Permission denied\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace qrb::test
