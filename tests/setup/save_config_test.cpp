#include <gtest/gtest.h>

#include "setup/save_config.h"
#include "setup/setup_session.h"
#include "run/state/failure_handler.h"

namespace qrb::test {
namespace {

std::string int16Bytes(int v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// The record a sysop makes from the defaults with a typical session.
TEST(SaveConfigTest, TypicalSessionWritesTheWholeRecord) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  const std::string keys =
      "C\n"
      "a\n2:250/105\n"
      "B\n 2:250/1 \n"
      "c\n  c:\\bbs\\quorba  \n"
      "H\nc:\\bbs\\logs\n"
      "I\n"
      "K\n\"Smith, John\"\n"
      "L\nThe Late Night BBS\n"
      "q\n"
      "Q";
  EXPECT_EQ(s.run(keys), kExitOk);
  std::string expected = padded("2:250/105", 35) + padded("2:250/1", 35) + padded("C:\\BBS\\QUORBA", 60) +
                         padded("C:\\QUORBA\\IBBS", 60) + padded("C:\\QUORBA\\IBBS\\DATA", 60) +
                         padded("C:\\FD\\NETMAIL", 60) + padded("C:\\FD\\FILE", 60) + padded("C:\\BBS\\LOGS", 60) +
                         std::string{'\x05', '\0', '\0'} + int16Bytes(2) + int16Bytes(250) + int16Bytes(105) +
                         padded("Smith, John", 33) + padded("The Late Night BBS", 34);
  ASSERT_EQ(expected.size(), 506u);
  EXPECT_EQ(dir.readFile("QRB-IBBS.CFG"), expected);
  // Saving leads back to the main menu, from which Q quits.
  EXPECT_EQ(s.screens.shots[s.screens.shots.size() - 1].line(1), "QRB-IBBS Setup Utility v" QRB_VERSION);
}

// A record read from the file, trailing blanks, reserved byte and all, is saved back
// byte for byte; a second record behind it is not touched.
TEST(SaveConfigTest, ValuesReadAreWrittenBackUnchanged) {
  MemoryBoard dir;
  ConfigRecord r = boardConfig("/srv/bbs");
  r.setText(config::sysopName, "  Ann  ");
  r.setByte(config::reserved, 0x2A);
  r.setByte(config::attachFlag, kFlagOn);
  std::string second(506, '\x77');
  dir.saveConfig(r);
  dir.writeFile("QRB-IBBS.CFG", r.bytes() + second);
  MemorySetupSession s(dir);
  s.run("C\nQ\n");
  EXPECT_EQ(dir.readFile("QRB-IBBS.CFG"), r.bytes() + second);
}

TEST(SaveConfigTest, AddressNumbersComeFromTheOwnAddress) {
  struct Case {
    const char* typed;
    int zone, net, node;
  } cases[] = {{"2:250/105", 2, 250, 105}, {"  21:4321/7.9  ", 21, 4321, 7}, {"32767:0/32767", 32767, 0, 32767}};
  for (const Case& c : cases) {
    MemoryBoard dir;
    MemorySetupSession s(dir);
    s.run(std::string("C\nA\n\"") + c.typed + "\"\nQ\n");
    std::string saved = dir.readFile("QRB-IBBS.CFG");
    ASSERT_EQ(saved.size(), 506u) << c.typed;
    EXPECT_EQ(saved.substr(433, 6), int16Bytes(c.zone) + int16Bytes(c.net) + int16Bytes(c.node)) << c.typed;
  }
}

// A text longer than its field is not cut on saving, which would quietly give another
// folder or name: it is refused like a bad address, the edits kept; one that just fits
// is saved whole.
TEST(SaveConfigTest, TextsLongerThanTheirFieldsAreRefusedAndTheEditsKept) {
  struct Case {
    char letter;
    int offset, width;
  } cases[] = {{'K', 439, 33}, {'L', 472, 34}, {'C', 70, 60}, {'H', 370, 60}, {'B', 35, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter));
    // A route-to address is one: blanks before it make it as long as its field.
    const std::string fits = c.letter == 'B' ? std::string(static_cast<size_t>(c.width) - 5, ' ') + "1:2/3"
                                             : "X" + std::string(static_cast<size_t>(c.width) - 1, 'Y');
    const std::string over = fits + "Z";
    MemoryBoard dir;
    MemorySetupSession s(dir);
    s.run(std::string("C\nA\n1:2/3\n") + c.letter + "\n\"" + over + "\"\nQ\n");
    const std::string message = "Too long - at most " + std::to_string(c.width) + " characters";
    expectCells(s.lastScreen(), 23, 1, message, colourRun(message, 'c'));
    EXPECT_EQ(s.lastScreen().line(22), "Option:?");
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG"));

    // The edit is still there: shortened, everything is saved.
    MemorySetupSession corrected(dir);
    corrected.run(std::string("C\nA\n1:2/3\n") + c.letter + "\n\"" + over + "\"\nQ\n" + c.letter + "\n\"" + fits +
                  "\"\nQ\n");
    const std::string saved = dir.readFile("QRB-IBBS.CFG");
    ASSERT_EQ(saved.size(), 506u);
    EXPECT_EQ(saved.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.width)), fits);
    EXPECT_EQ(saved.substr(0, 5), "1:2/3");
  }
}

// An own address that is not zone:net/node is not saved: the message shows, nothing is
// written, and the edits are still there to be corrected and saved.
TEST(SaveConfigTest, MalformedOwnAddressKeepsTheEdits) {
  const std::string tooLong = " " + std::string(34, '0') + "1:2/3";  // the field would cut it
  for (const std::string& address : {std::string("1:2"), std::string("   "), std::string("fido"), std::string("1:2/3/4"),
                                     std::string("1:2/40000"), tooLong}) {
    SCOPED_TRACE(address);
    MemoryBoard dir;
    MemorySetupSession s(dir);
    std::string typed = "\"" + address + "\"";
    s.run("C\nL\nMy BBS\nA\n" + typed + "\nQ\n");
    const ScreenBuffer& screen = s.lastScreen();
    std::string message = kInvalidAddressText;
    expectCells(screen, 23, 1, message, colourRun(message, 'c'));
    EXPECT_EQ(screen.line(22), "Option:?") << address;
    EXPECT_EQ(screen.line(14), "(L) BBS Name: My BBS") << address;
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG")) << address;
    EXPECT_EQ(s.status, kExitOk);

    MemorySetupSession corrected(dir);
    corrected.run("C\nL\nMy BBS\nA\n" + typed + "\nQ\nA\n1:2/3\nQ\n");
    std::string saved = dir.readFile("QRB-IBBS.CFG");
    ASSERT_EQ(saved.size(), 506u) << address;
    EXPECT_EQ(saved.substr(0, 35), padded("1:2/3", 35));
    EXPECT_EQ(saved.substr(472, 34), padded("My BBS", 34));
  }
}

// A node's route-to address that is not zone:net/node would still split into numbers
// (1:1xx/1 into 1:1/1, a board nobody meant): it is not saved, the edits kept. A
// co-ordinator, which sends by its node list and shows "USING NODELIST", saves it.
TEST(SaveConfigTest, MalformedRouteToOfANodeKeepsTheEdits) {
  for (const std::string& routeTo : {std::string("1:1xx/1"), std::string("fido"), std::string("1:100"),
                                     std::string("1:2/3/4"), std::string("1:2/40000"), std::string("1:-2/3")}) {
    SCOPED_TRACE(routeTo);
    const std::string typed = "\"" + routeTo + "\"";
    MemoryBoard dir;
    MemorySetupSession s(dir);
    s.run("C\nA\n1:2/3\nL\nMy BBS\nB\n" + typed + "\nQ\n");
    const std::string message = kInvalidRouteToText;
    expectCells(s.lastScreen(), 23, 1, message, colourRun(message, 'c'));
    EXPECT_EQ(s.lastScreen().line(22), "Option:?");
    EXPECT_FALSE(dir.fileExists("QRB-IBBS.CFG"));

    MemorySetupSession corrected(dir);
    corrected.run("C\nA\n1:2/3\nL\nMy BBS\nB\n" + typed + "\nQ\nB\n1:2/1\nQ\n");
    std::string saved = dir.readFile("QRB-IBBS.CFG");
    ASSERT_EQ(saved.size(), 506u);
    EXPECT_EQ(saved.substr(35, 35), padded("1:2/1", 35));
    EXPECT_EQ(saved.substr(472, 34), padded("My BBS", 34));

    MemoryBoard coordinatorDir;
    MemorySetupSession coordinator(coordinatorDir);
    coordinator.run("C\nA\n1:2/3\nB\n" + typed + "\nJ\nQ\n");
    ASSERT_EQ(coordinatorDir.readFile("QRB-IBBS.CFG").size(), 506u);
    EXPECT_EQ(coordinatorDir.readFile("QRB-IBBS.CFG").substr(35, 35), padded(routeTo, 35));
  }
}

TEST(SaveConfigTest, TheMessageIsClearedByTheNextOption) {
  MemoryBoard dir;
  MemorySetupSession s(dir);
  s.run("C\nA\n1:2\nQ\nZ\n");
  EXPECT_EQ(s.lastScreen().line(23), "");
}

// The editor sets no checkpoint: a file step that fails shows the failure text alone and
// ends the run with status 1.
TEST(SaveConfigTest, FailingFileStepsEndInTheFailureHandler) {
  MemoryBoard dir;
  MemorySetupSession count(dir);
  count.run("C\nQ\nC\nQ\n");
  long operations = count.p.files.operations();
  ASSERT_GT(operations, 0);
  for (long n = 1; n <= operations; ++n) {
    MemoryBoard each;
    MemorySetupSession s(each);
    s.p.files.failAt(n);
    EXPECT_EQ(s.run("C\nQ\nC\nQ\n"), kExitFailure) << n;
    EXPECT_EQ(s.screens.now.line(1), std::string(kFailureText)) << n;
    EXPECT_EQ(s.screens.now.line(2), s.p.files.failed() + ": injected fault") << n;
    EXPECT_EQ(s.screens.now.errors(), "qrb-ibbs: " + s.p.files.failed() + ": injected fault\n") << n;
  }
}

}  // namespace
}  // namespace qrb::test
