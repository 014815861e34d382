/*
 * Checks how the activity log is opened, written and closed in the folder named by the run's
 * settings. openLog decides from the size of the file whether to write the banner, logLine appends
 * a stamped line, and closeLog must come before the file is read back.
 */
#include <gtest/gtest.h>

#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "support/memory_platform.h"

namespace qrb::test {
namespace {

const std::string kBanner = " << QRB_IBBS v" QRB_VERSION " Log Created on 03-05-2000 at 14:07:33 >>\r\n\r\n";

class ActivityLogTest : public ::testing::Test {
 protected:
  // The folder is set straight in the state, so these tests need no saved configuration.
  ActivityLogTest() : state(p.platform) { state.settings.logDirectory = "LOGS"; }
  void open() {
    dir.makeDirs("LOGS");
    openLog(state);
  }
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state;
};

TEST_F(ActivityLogTest, ANewLogStartsWithTheBannerAndAnEmptyLine) {
  open();
  EXPECT_EQ(state.checkpoint, "ERROR:002");
  // The clock moves after the opening: the banner keeps the old time, while the lines take theirs
  // when they are written.
  p.clock.set(DateTime{2026, 12, 20, 9, 5, 1});
  logLine(state, "Starting QRB-IBBS in OUTBOUND Mode");
  logLine(state, "");
  closeLog(state);
  EXPECT_EQ(dir.readFile("LOGS/QRB-IBBS.LOG"), kBanner +
                                               ">12-20-2026 09:05:01 QR202 Starting QRB-IBBS in OUTBOUND Mode\r\n"
                                               ">12-20-2026 09:05:01 QR202 \r\n");
}

TEST_F(ActivityLogTest, ALogShorterThanTwoBytesCountsAsNew) {
  dir.makeDirs("LOGS");
  dir.writeFile("LOGS/QRB-IBBS.LOG", "x");
  open();
  closeLog(state);
  // The single byte is kept and the banner follows it, so a short file is added to, not replaced.
  EXPECT_EQ(dir.readFile("LOGS/QRB-IBBS.LOG"), "x" + kBanner);
}

TEST_F(ActivityLogTest, ALongerLogIsAppendedToWithNothingBetween) {
  dir.makeDirs("LOGS");
  dir.writeFile("LOGS/QRB-IBBS.LOG", "old\r\n");
  open();
  logLine(state, "Inbound File: QRO00012.005");
  closeLog(state);
  EXPECT_EQ(dir.readFile("LOGS/QRB-IBBS.LOG"), "old\r\n>03-05-2000 14:07:33 QR202 Inbound File: QRO00012.005\r\n");
}

TEST_F(ActivityLogTest, ABlankLogFolderIsTheRootOfDriveC) {
  dir.makeDirs("croot");
  // The link makes drive C lead to croot, where the log can then be found.
  dir.makeLink("C:", "croot");
  state.settings.logDirectory = "";
  openLog(state);
  closeLog(state);
  EXPECT_EQ(dir.readFile("croot/QRB-IBBS.LOG"), kBanner);
}

}  // namespace
}  // namespace qrb::test
