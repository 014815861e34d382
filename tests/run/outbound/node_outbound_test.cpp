/*
 * Runs the program with -IBBSOUT on a prepared board and checks what a node leaves behind: the
 * packet in the data folder, the netmail message that carries it, the advanced serial in
 * PACKET.CTL, the log and the screen. OutboundBoard holds the board's files, a test adds the news
 * flag and the local list, and a platform over the same files does the run, so the files must be
 * in place before run is called. The failure tests check that the flag outlives a run that sent
 * nothing. The last test repeats the good case with the built program on host files.
 */
#include <gtest/gtest.h>

#include "records/config_record.h"
#include "run/state/failure_handler.h"
#include "support/message_bytes.h"
#include "support/observed_run.h"
#include "support/score_lists.h"
#include "support/record_layouts.h"

namespace qrb::test {
namespace {

// A board with its folders and configuration but no news flag, local list or PACKET.CTL, so a run
// on it as it stands has nothing to send. The settings have to be given here, because the
// constructor saves them at once.
struct OutboundBoard {
  explicit OutboundBoard(const BoardSettings& s = {}) {
    dir.makeBoardFolders();
    dir.saveConfig(boardConfig(dir.path(), s));
  }
  std::string game(const std::string& name) const { return dir.path() + "/game/" + name; }
  std::string netmail() const { return dir.path() + "/netmail"; }
  std::string data() const { return dir.path() + "/data"; }
  std::string log() { return dir.readFile(dir.path() + "/log/QRB-IBBS.LOG"); }
  // The text is the flag's own name, but its length is what the tests below turn on: ten bytes
  // count as news, one byte does not.
  void setNews() { dir.writeFile(game("QUORBA.PLK"), "QUORBA.PLK"); }
  MemoryBoard dir;
};

// The memory board's clock stands still at this time, so the whole log can be compared byte for
// byte. The month comes first in the date.
const std::string kBanner = " << QRB_IBBS v" QRB_VERSION " Log Created on 03-05-2000 at 14:07:33 >>\r\n\r\n";
const std::string kStamp = ">03-05-2000 14:07:33 QR202 ";

// The counter as PACKET.CTL stores it: two bytes, low byte first, so 998 (0x03E6) becomes E6 03.
std::string serialBytes(int16_t v) {
  std::string b(2, '\0');
  b.replace(0, 2, littleEndian(v, 2));
  return b;
}

// The local list as the game writes it, and the same with the board's name stamped in.
std::string localList() {
  // The records differ in what the stamp has to replace: another board's name, an empty name and a
  // one-letter name. A negative score and a blank first field must pass through unchanged.
  return scoreBytes("0123456789", "Elsewhere", "Alice", 12345) + scoreBytes("ABCDEFGHIJ", "", "Bob", -3) +
         scoreBytes("          ", "x", "Carol", 0);
}
std::string stampedList() {
  return scoreBytes("0123456789", "Test Board", "Alice", 12345) + scoreBytes("ABCDEFGHIJ", "Test Board", "Bob", -3) +
         scoreBytes("          ", "Test Board", "Carol", 0);
}

TEST(NodeOutboundTest, SendsTheStampedLocalListWithItsMessage) {
  OutboundBoard b;
  b.setNews();
  b.dir.writeFile(b.game("QUORBA.IBT"), localList());
  b.dir.writeFile("PACKET.CTL", serialBytes(41));
  b.dir.writeFile(b.netmail() + "/41.msg", std::string(273, 'm'));
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSOUT"}), kExitOk);

  // The name is built from QRI, the own node 5 padded to five digits, and the serial. PACKET.CTL
  // held 41, so this packet gets 042.
  EXPECT_EQ(b.dir.listNames(b.data()), std::vector<std::string>{"QRI00005.042"});
  EXPECT_EQ(b.dir.readFile(b.data() + "/QRI00005.042"), stampedList());
  // The message number lands two above the highest one present: 41 gives 43 here, and an empty
  // folder gives 2.msg in the tests below.
  EXPECT_EQ(b.dir.listNames(b.netmail()), (std::vector<std::string>{"41.msg", "43.msg"}));
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/43.msg"),
            messageBytes({b.data() + "/QRI00005.042", 1, 234, 1, 1, 234, 5, 0x0191, "1:234/1", "1:234/5"}));
  EXPECT_EQ(b.dir.readFile("PACKET.CTL"), serialBytes(42));
  // A finished run takes the flag away, so the same news is not sent twice. The local list stays,
  // without the stamp, since the board's name goes into a copy.
  EXPECT_EQ(b.dir.listNames(b.dir.path() + "/game"), std::vector<std::string>{"QUORBA.IBT"});
  EXPECT_EQ(b.dir.readFile(b.game("QUORBA.IBT")), localList());
  EXPECT_FALSE(b.dir.fileExists("QRB-IBBS.TMP"));
  EXPECT_EQ(b.log(), kBanner + kStamp + "Starting QRB-IBBS in OUTBOUND Mode\r\n" + kStamp +
                         "Packet to Node 1:234/1, attached to 43.MSG\r\n");

  EXPECT_EQ(p.stepWords(13), (std::vector<std::string>{"10:Scanning", "15:Updating", "14:Complete"}));
  EXPECT_EQ(p.stepWords(15), std::vector<std::string>{});
  EXPECT_EQ(p.screen().text(9, 34, 10), " OUTBOUND ");
  EXPECT_EQ(p.screen().cell(9, 35).foreground, 15);
  EXPECT_EQ(p.screen().text(13, 14, 15), "Complete       ");
  EXPECT_EQ(p.screen().text(13, 59, 8), "1:234/1 ");
  EXPECT_EQ(p.screen().cell(13, 59).foreground, 14);
  EXPECT_EQ(p.screen().text(15, 59, 2), "1 ");
  EXPECT_EQ(p.screen().cell(15, 59).foreground, 14);
}

TEST(NodeOutboundTest, TheNewsFlagAndTheLocalListDecideWhetherAPacketGoes) {
  // The two files are judged apart. A one-byte flag is deleted and the list kept; with a good
  // flag, a one-byte list is deleted and the flag kept, so the news still goes once a real list
  // appears. Five bytes pass as a list although they hold no whole 74-byte record, and an empty
  // packet is sent.
  struct Case {
    const char* what;
    const char* flag;   // nullptr: no file
    const char* local;  // nullptr: no file
    bool sent;
    bool flagAfter, localAfter;
  } cases[] = {
      {"no flag", nullptr, "list", false, false, true},
      {"flag of 1 byte", "x", "list", false, false, true},
      {"flag set, no local list", "QUORBA.PLK", nullptr, false, true, false},
      {"flag set, local list of 1 byte", "QUORBA.PLK", "x", false, true, false},
      {"flag set, no whole record", "QUORBA.PLK", "short", true, false, true},
  };
  for (const Case& c : cases) {
    OutboundBoard b;
    if (c.flag != nullptr) b.dir.writeFile(b.game("QUORBA.PLK"), c.flag);
    // The word "list" selects the three-record list; other texts become the file's bytes as they
    // are.
    if (c.local != nullptr) b.dir.writeFile(b.game("QUORBA.IBT"), std::string(c.local) == "list" ? localList() : c.local);
    ObservedMemoryPlatform p(b.dir);
    EXPECT_EQ(p.run({"-IBBSOUT"}), kExitOk) << c.what;
    EXPECT_EQ(b.dir.fileExists(b.game("QUORBA.PLK")), c.flagAfter) << c.what;
    EXPECT_EQ(b.dir.fileExists(b.game("QUORBA.IBT")), c.localAfter) << c.what;
    EXPECT_EQ(b.dir.listNames(b.data()).size(), c.sent ? 1u : 0u) << c.what;
    EXPECT_EQ(b.dir.listNames(b.netmail()).size(), c.sent ? 1u : 0u) << c.what;
    EXPECT_FALSE(b.dir.fileExists("QRB-IBBS.TMP")) << c.what;
    if (c.sent) {
      EXPECT_EQ(b.dir.readFile(b.data() + "/QRI00005.001"), "") << c.what;
      EXPECT_EQ(b.dir.readFile(b.netmail() + "/2.msg").size(), 273u) << c.what;
    } else {
      EXPECT_EQ(b.log(), kBanner + kStamp + "Starting QRB-IBBS in OUTBOUND Mode\r\n") << c.what;
      EXPECT_EQ(p.stepWords(13), std::vector<std::string>{}) << c.what;
      // A run with nothing to send must not use up a serial, so the counter file is not even
      // created.
      EXPECT_FALSE(b.dir.fileExists("PACKET.CTL")) << c.what;
    }
  }
}

TEST(NodeOutboundTest, NegativeOwnNodeNamesThePacket) {
  BoardSettings s;
  s.ownAddress = "1:234/-5";
  OutboundBoard b(s);
  b.setNews();
  b.dir.writeFile(b.game("QUORBA.IBT"), localList());
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSOUT"}), kExitOk);
  // The sign takes a place of its own: -5 fills the last two of the five node positions and the
  // zeros stay in front of it, giving 000-5. The message still carries the plain number -5.
  EXPECT_EQ(b.dir.listNames(b.data()), std::vector<std::string>{"QRI000-5.001"});
  std::string message = b.dir.readFile(b.netmail() + "/2.msg");
  EXPECT_EQ(message, messageBytes({b.data() + "/QRI000-5.001", 1, 234, 1, 1, 234, -5, 0x0191, "1:234/1", "1:234/-5"}));
}

// The flag is what makes the next run try again, so it has to survive a failure at any of these
// steps. The code on the screen tells which step was reached.
TEST(NodeOutboundTest, AFailedRunKeepsTheFlagSetAndNamesItsStep) {
  struct Case {
    const char* what;
    std::string code;
  } cases[] = {
      {"no game folder", "ERROR:013"},
      {"route-to without a net", "ERROR:004"},
      {"no netmail folder", "ERROR:031"},
      {"no data folder", "ERROR:028"},
  };
  for (const Case& c : cases) {
    BoardSettings s;
    if (c.code == "ERROR:004") s.routeTo = "1234";
    OutboundBoard b(s);
    b.setNews();
    b.dir.writeFile(b.game("QUORBA.IBT"), localList());
    // The folder is renamed, not removed, so that the flag inside it can still be looked for
    // afterwards, under /moved.
    if (c.code == "ERROR:013") b.dir.rename(b.dir.path() + "/game", b.dir.path() + "/moved");
    if (c.code == "ERROR:031") b.dir.removeAll(b.netmail());
    if (c.code == "ERROR:028") b.dir.removeAll(b.data());
    ObservedMemoryPlatform p(b.dir);
    EXPECT_EQ(p.run({"-IBBSOUT"}), kExitFailure) << c.what;
    EXPECT_EQ(p.base.screen.line(1), c.code + std::string(kFailureText)) << c.what;
    std::string folder = c.code == "ERROR:013" ? "/moved/" : "/game/";
    EXPECT_TRUE(b.dir.fileExists(b.dir.path() + folder + "QUORBA.PLK")) << c.what;
    // The netmail case has no folder left to list. In the others an empty folder shows that no
    // message was left pointing to a packet that was never finished.
    if (b.dir.fileExists(b.netmail())) {
      EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{}) << c.what;
    }
  }
}

// A route-to text that is no zone:net/node address (edited by hand, or saved by an
// older setup) would still split into numbers, and the packet go to a board nobody
// meant (1:1xx/1 to 1:1/1). The run refuses it before the packet serial advances, and
// says which setting to correct.
TEST(NodeOutboundTest, ARouteToThatIsNoAddressIsRefusedBeforeAnythingIsSent) {
  // Several of these would split without an error: 1:2:3/4 into 1:3/4, and 1:100/1/2 into 1:100/2.
  // The node 40000 is well formed but above 32767, the largest 16-bit number.
  for (const char* routeTo : {"1:1xx/1", "1234", "1:2:3/4", "1:100/1 x", "1:100/1/2", "1:2/40000"}) {
    BoardSettings s;
    s.routeTo = routeTo;
    OutboundBoard b(s);
    b.setNews();
    b.dir.writeFile(b.game("QUORBA.IBT"), localList());
    MemoryPlatform p(b.dir);
    EXPECT_EQ(p.run({"-IBBSOUT"}), kExitFailure) << routeTo;
    EXPECT_EQ(p.screen.errors(), "qrb-ibbs: ERROR:004: Route To Address (setup letter B) \"" + std::string(routeTo) +
                                          "\" is not a zone:net/node address; correct it with QRB-IBBS -SETUP\n")
        << routeTo;
    EXPECT_FALSE(b.dir.fileExists("PACKET.CTL")) << routeTo;
    EXPECT_EQ(b.dir.listNames(b.data()), std::vector<std::string>{}) << routeTo;
    EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{}) << routeTo;
    EXPECT_TRUE(b.dir.fileExists(b.game("QUORBA.PLK"))) << routeTo;
  }
}

TEST(NodeOutboundTest, ANetmailFolderWithNulBytesFailsAtTheProbe) {
  // A damaged configuration: the netmail text ends in NUL bytes. The system would cut
  // the path at the first NUL and write the probe and the message as the file "net",
  // and every message number would then seem taken, for ever.
  OutboundBoard b;
  ConfigRecord r = boardConfig(b.dir.path());
  // The NULs are added by count because a literal holding them would end at the first one when it
  // is joined to the string.
  r.setText(config::netmailDirectory, b.dir.path() + "/net" + std::string(3, '\0') + ">");
  b.dir.saveConfig(r);
  b.setNews();
  b.dir.writeFile(b.game("QUORBA.IBT"), localList());
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSOUT"}), kExitFailure);
  EXPECT_EQ(p.base.screen.line(1), "ERROR:031" + std::string(kFailureText));
  EXPECT_NE(p.base.screen.line(2).find("followed by a NUL byte"), std::string::npos) << p.base.screen.line(2);
  // A file of this name would mean that the path had been cut at the NUL and used.
  EXPECT_FALSE(b.dir.fileExists(b.dir.path() + "/net"));
  EXPECT_TRUE(b.dir.fileExists(b.game("QUORBA.PLK")));
}

TEST(NodeOutboundTest, BuiltProgramWritesPacketAndMessage) {
  // The built program needs the board in a folder of the host.
  TempDir dir;
  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  const std::string data = dir.path() + "/data";
  writeFile(dir.path() + "/game/QUORBA.PLK", "QUORBA.PLK");
  writeFile(dir.path() + "/game/QUORBA.IBT", localList());
  // No folder is given here, so the test depends on its current folder being the one the program
  // runs in. From 998 the run reaches 999, the highest serial.
  writeFile("PACKET.CTL", serialBytes(998));
  BinaryRun run = runBinary(dir.path(), {"-IBBSOUT"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(readFile(data + "/QRI00005.999"), stampedList());
  std::string message = readFile(dir.path() + "/netmail" + "/2.msg");
  std::string expected =
      messageBytes({data + "/QRI00005.999", 1, 234, 1, 1, 234, 5, 0x0191, "1:234/1", "1:234/5"});
  // This has to stop the test, because substr throws when its start lies beyond the end of a short
  // message.
  ASSERT_EQ(message.size(), expected.size());
  // The real clock wrote the date: same shape, "DD Mon YY  HH:MM:SS" and a NUL.
  std::string date = message.substr(144, 20);
  // Picks out the separators only: spaces at 2, 6, 9 and 10, colons at 13 and 16. With its NUL the
  // date fills 20 bytes from 144, so the comparisons below leave out 144 to 163.
  EXPECT_EQ(date.substr(2, 1) + date.substr(6, 1) + date.substr(9, 2) + date.substr(13, 1) + date.substr(16, 1),
            "    ::");
  EXPECT_EQ(date[19], '\0');
  EXPECT_EQ(message.substr(0, 144), expected.substr(0, 144));
  EXPECT_EQ(message.substr(164), expected.substr(164));
  EXPECT_FALSE(fileExists(dir.path() + "/game/QUORBA.PLK"));
  EXPECT_EQ(readFile("PACKET.CTL"), serialBytes(999));
}

}  // namespace
}  // namespace qrb::test
