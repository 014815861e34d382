/*
 * Checks how one netmail message is stored for each packet sent, and what the board shows and logs
 * about it, on a platform held in memory. A test builds a board, calls begin() to open a run on a
 * chosen platform, writes the work list QRB-IBBS.TMP, then sends and commits. Results are read
 * back from the data and netmail folders, the log, the screen and the run's counters. The run does
 * not exist before begin(), so configuration changes and a substitute file system have to be ready
 * by then. The later tests put faults or rival writers under the same path.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

#include "run/netmail/packet_netmail.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "run/state/activity_log.h"
#include "records/config_record.h"
#include "run/state/status_screen.h"
#include "support/board_state.h"
#include "support/message_bytes.h"
#include "support/memory_platform.h"
#include "support/score_lists.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

// One packet sent and committed, as a send loop of one does it.
void sendAndCommit(RunState& state, std::string_view packetName, int nameNode, const AddressNumbers& destination,
                   std::string_view destinationText) {
  // Both calls belong together: the send keeps the folder names it has read in the run state, and
  // the commit drops them. Two calls of this helper are therefore two loops of one packet, not one
  // loop of two.
  sendPacketNetmail(state, packetName, nameNode, destination, destinationText);
  commitPacketNetmail(state);
}

// Holds two run states: `state` only carries the configuration, while `run` is the one the tests
// send with. Member order matters, since `dir` refers into `p` and `state` is built on its
// platform, so `p` has to be constructed first.
struct NetmailBoard {
  explicit NetmailBoard(const BoardSettings& s = {}, const std::string& dataFolder = "") {
    p.makeBoardFolders();
    ConfigRecord record = boardConfig(dir.path(), s);
    // An empty dataFolder keeps the folder that boardConfig has set.
    if (!dataFolder.empty()) record.setText(config::dataDirectory, dataFolder);
    useBoard(state, record);
  }
  // Separate from the constructor so that a test can first alter the configuration in `state`, or
  // pass a platform with its own file system.
  void begin(Platform& platform) {
    run = std::make_unique<RunState>(platform);
    useBoard(*run, state.config);
    openLog(*run);
    // Fixes the first message number, which is why the first message of a test is 43.msg unless
    // that name is taken.
    run->nextMessage = 43;
  }
  std::string netmail() const { return dir.path() + "/netmail"; }
  std::string data() const { return dir.path() + "/data"; }
  std::string log() { return dir.readFile(dir.path() + "/log/QRB-IBBS.LOG"); }
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state{p.platform};
  std::unique_ptr<RunState> run;
};

// Takes doubles, so a test can hand over a node such as 40000 and leave the range check to the
// sending code.
AddressNumbers numbers(double zone, double net, double node) { return AddressNumbers{zone, net, node}; }

// Log lines are compared with their time stamp, so this text has to agree with the time the memory
// clock gives.
const std::string kLogPrefix = ">03-05-2000 14:07:33 QR202 ";

TEST(PacketNetmailTest, NodePacketAndMessageByteForByte) {
  NetmailBoard b;
  b.begin(b.p.platform);
  // The tail after the three records is too short to be a record and must not reach the packet,
  // which is expected to equal scoreList(3).
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(3) + "partial record");
  // The node number replaces the last zeros of the name and the serial stays: QRI00000.042 for
  // node 5 becomes QRI00005.042.
  sendAndCommit(*b.run, "QRI00000.042", 5, numbers(1, 234, 1), "1:234/1");

  EXPECT_EQ(b.dir.readFile(b.data() + "/QRI00005.042"), scoreList(3));
  EXPECT_EQ(b.dir.listNames(b.data()), std::vector<std::string>{"QRI00005.042"});
  EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{"43.msg"});
  std::string message = b.dir.readFile(b.netmail() + "/43.msg");
  EXPECT_EQ(message, messageBytes({b.data() + "/QRI00005.042", 1, 234, 1, 1, 234, 5, 0x0191, "1:234/1", "1:234/5"}));
  EXPECT_EQ(message.size(), 273u);
  // The work list must survive a send, because the next packet of a loop is made from the same
  // file.
  EXPECT_TRUE(b.dir.fileExists("QRB-IBBS.TMP"));
  EXPECT_EQ(b.run->nextMessage, 44);
  EXPECT_EQ(b.run->packetsSent, 1);
  std::string log = b.log();
  const std::string line = kLogPrefix + "Packet to Node 1:234/1, attached to 43.MSG\r\n";
  // Without this stop, a log shorter than the line would make the unsigned subtraction below wrap
  // and substr throw.
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line);
  EXPECT_EQ(b.p.screen.text(13, 59, 7), "1:234/1");
  EXPECT_EQ(b.p.screen.cell(13, 59).foreground, kYellow);
  EXPECT_EQ(b.p.screen.text(15, 59, 2), "1 ");
  EXPECT_EQ(b.p.screen.cell(15, 59).foreground, kYellow);
}

TEST(PacketNetmailTest, CoordinatorPacketsTakeSuccessiveNumbers) {
  BoardSettings s;
  s.ownAddress = "2:250/10";
  s.coordinator = true;
  // With these settings the expected attribute word is 0x0193, where the first test has 0x0191.
  s.crash = true;
  NetmailBoard b(s);
  b.begin(b.p.platform);
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(11));
  sendAndCommit(*b.run, "QRO00000.007", 7, numbers(3, 600, 7), "3:600/7");
  // A minus sign takes the place of one zero, so the name keeps its eight characters: node -5
  // gives QRO000-5.
  sendAndCommit(*b.run, "QRO00000.008", -5, numbers(3, 600, -5), "3:600/-5");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/43.msg"),
            messageBytes({b.data() + "/QRO00007.007", 3, 600, 7, 2, 250, 10, 0x0193, "3:600/7", "2:250/10"}));
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/44.msg"),
            messageBytes({b.data() + "/QRO000-5.008", 3, 600, -5, 2, 250, 10, 0x0193, "3:600/-5", "2:250/10"}));
  EXPECT_EQ(b.dir.readFile(b.data() + "/QRO000-5.008"), scoreList(11));
  EXPECT_EQ(b.p.screen.text(15, 59, 2), "2 ");
  // The shorter text does not clear what the longer one left.
  EXPECT_EQ(b.p.screen.text(13, 59, 8), "3:600/-5");
}

TEST(PacketNetmailTest, ShorterDestinationLeavesTheEndOfTheOlderOne) {
  NetmailBoard b;
  b.begin(b.p.platform);
  b.dir.writeFile("QRB-IBBS.TMP", "");
  sendAndCommit(*b.run, "QRI00000.001", 5, numbers(12, 3456, 789), "12:3456/789");
  sendAndCommit(*b.run, "QRI00000.002", 5, numbers(1, 2, 3), "1:2/3");
  // The 5 characters of "1:2/3" cover "12:34" of the older 11, and "56/789" stays on the screen
  // behind them.
  EXPECT_EQ(b.p.screen.text(13, 59, 11), "1:2/356/789");
  // An empty work list gives an empty packet, announced all the same.
  EXPECT_EQ(b.dir.readFile(b.data() + "/QRI00005.002"), "");
  EXPECT_TRUE(b.dir.fileExists(b.netmail() + "/44.msg"));
}

TEST(PacketNetmailTest, SubjectNamesThePacketAsThisHostOpensIt) {
  struct Case {
    std::string dataFolder;  // as configured
    std::string subject;     // "@" stands for the board's folder
  } cases[] = {
      {"c:\\quorba\\ibbs\\data", "C:\\QUORBA\\IBBS\\DATA\\QRI00005.001"},
      {"@/DATA", "@/data/QRI00005.001"},  // the real case of the folder
      {"./data", "@/data/QRI00005.001"},  // relative, made absolute
      {"data", "DATA\\QRI00005.001"},     // a relative DOS path
  };
  for (const Case& c : cases) {
    std::string folder = c.dataFolder;
    // The board's folder is known only once the board exists, so an "@" case starts with the
    // default data folder and gets its real one just below, still before begin().
    NetmailBoard b({}, folder.rfind("@", 0) == 0 ? std::string() : folder);
    if (folder.rfind("@", 0) == 0) {
      ConfigRecord r = b.state.config;
      r.setText(config::dataDirectory, b.dir.path() + folder.substr(1));
      useBoard(b.state, r);
    }
    // A DOS path with a drive lands in a folder named after the drive inside the board's folder.
    // It has to exist before the packet is written there.
    b.dir.makeDirs(b.dir.path() + "/C:/quorba/ibbs/data");
    b.begin(b.p.platform);
    b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
    sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
    std::string subject = c.subject;
    if (subject[0] == '@') subject = b.dir.path() + subject.substr(1);
    // The subject field starts at byte 72 of the message and is 72 bytes long; what the text
    // leaves free must be NUL.
    std::string header = b.dir.readFile(b.netmail() + "/43.msg").substr(72, 72);
    EXPECT_EQ(header, subject + std::string(72 - subject.size(), '\0')) << c.dataFolder;
    // The subject may be spelled the DOS way while the packet itself lies in the host folder, so
    // the place of the file is checked apart from the text.
    EXPECT_TRUE(b.dir.fileExists(b.dir.path() + "/" + (c.dataFolder == "data" ? "data" : c.dataFolder[0] == 'c'
                                                                              ? "C:/quorba/ibbs/data"
                                                                              : "data") +
                           "/QRI00005.001"))
        << c.dataFolder;
  }
}

// The subject field holds 71 characters and its NUL: a subject of exactly 71 is sent,
// one of 72 fails.
TEST(PacketNetmailTest, ASubjectOfSeventyOneCharactersIsTheLongestSent) {
  // The separator and the 12 characters of the packet name take 13, so the folder is 58 characters
  // long for the subject of 71 and 59 for that of 72.
  for (size_t length : {71u, 72u}) {
    NetmailBoard b;
    // A relative DOS folder: the subject is the folder upper-cased, "\\" and the packet name.
    const std::string folder(length - 13, 'x');
    b.dir.makeDirs(b.dir.path() + "/" + folder);
    ConfigRecord r = b.state.config;
    r.setText(config::dataDirectory, folder);
    useBoard(b.state, r);
    b.begin(b.p.platform);
    b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
    const std::string subject = std::string(length - 13, 'X') + "\\QRI00005.001";
    if (length == 71) {
      sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
      // 71 characters and one NUL fill the field exactly, with no further padding.
      EXPECT_EQ(b.dir.readFile(b.netmail() + "/43.msg").substr(72, 72), subject + '\0');
    } else {
      EXPECT_THROW(sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1"), Failure);
      EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{});
    }
  }
}

TEST(PacketNetmailTest, ASubjectTooLongForTheHeaderFailsUnder029) {
  NetmailBoard b;
  // The longest data folder the configuration holds: 60 characters, 73 with the name.
  std::string deep = b.data() + "/" + std::string(60 - b.data().size() - 1, 'x');
  // The path of the data folder may be at most 59 characters long here, or the unsigned length
  // computed above wraps.
  b.dir.makeDirs(deep);
  ConfigRecord r = b.state.config;
  r.setText(config::dataDirectory, deep);
  useBoard(b.state, r);
  b.begin(b.p.platform);
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
  // Caught by hand rather than with EXPECT_THROW, because the text of the failure has to name the
  // limit of 71.
  try {
    sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("71"), std::string::npos) << f.what();
  }
  EXPECT_EQ(b.run->checkpoint, "ERROR:029");
  EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{});
}

TEST(PacketNetmailTest, NeverWritesOverAStoredMessage) {
  NetmailBoard b;
  b.begin(b.p.platform);
  // The stored name is in capitals while new messages are written as .msg, so number 43 counts as
  // taken only if case is ignored. 44 is taken too, which leaves 45.
  b.dir.writeFile(b.netmail() + "/43.MSG", "a stored message");
  b.dir.writeFile(b.netmail() + "/44.msg", "another");
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
  sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/43.MSG"), "a stored message");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/44.msg"), "another");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/45.msg").size(), 273u);
  EXPECT_EQ(b.run->nextMessage, 46);
  EXPECT_NE(b.log().find("attached to 45.MSG\r\n"), std::string::npos);
  EXPECT_EQ(b.dir.listNames(b.netmail()), (std::vector<std::string>{"43.MSG", "44.msg", "45.msg"}));
}

TEST(PacketNetmailTest, TheHighestNumberIsGivenAndThenNoneIsLeft) {
  NetmailBoard b;
  b.begin(b.p.platform);
  // The largest value of a 32-bit counter: the first send may still use it, and the second must
  // fail instead of wrapping to a negative number.
  b.run->nextMessage = std::numeric_limits<int32_t>::max();
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
  sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/2147483647.msg").size(), 273u);
  try {
    sendAndCommit(*b.run, "QRI00000.002", 5, numbers(1, 234, 1), "1:234/1");
    // ADD_FAILURE lets the test go on to the folder check below, where FAIL would leave the
    // function.
    ADD_FAILURE() << "a number beyond 2147483647 was given";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()), "no stored-message number is left above 2147483647");
  }
  std::vector<std::string> messages;
  for (const std::string& name : b.dir.listNames(b.netmail()))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".msg") messages.push_back(name);
  EXPECT_EQ(messages, std::vector<std::string>{"2147483647.msg"});
}

// A mailer that stores a message under the chosen number between our look and our rename.
class RacingFiles : public FaultyFileSystem {
 public:
  explicit RacingFiles(MemoryBoard& board) : FaultyFileSystem(board.files), board_(board) {}
  // Plants a file under the target name just before the real rename, which then finds the name
  // taken. The counter falls with each call, so the first two renames lose the race and the third
  // goes through.
  bool renameNoReplace(std::string_view from, std::string_view to) override {
    if (races_-- > 0) board_.writeFile(hostPath(to), "the mailer's own");
    return FaultyFileSystem::renameNoReplace(from, to);
  }
  int races_ = 2;

 private:
  MemoryBoard& board_;
};

TEST(PacketNetmailTest, ANumberTakenMeanwhileMovesTheCounterOn) {
  NetmailBoard b;
  RacingFiles racing(b.dir);
  // Same screen, keys, clock and commands as the board; only the file system is exchanged, so the
  // run's renames pass through the racing one.
  Platform platform{b.p.screen, b.p.keys, b.p.clock, racing, b.p.commands};
  b.begin(platform);
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
  sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/43.msg"), "the mailer's own");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/44.msg"), "the mailer's own");
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/45.msg").size(), 273u);
  // Counter and log must follow the number really obtained, 45, and not the 43 first tried.
  EXPECT_EQ(b.run->nextMessage, 46);
  EXPECT_NE(b.log().find("attached to 45.MSG\r\n"), std::string::npos);
  EXPECT_EQ(b.dir.listNames(b.netmail()).size(), 3u);
}

TEST(PacketNetmailTest, AStalePacketIsReplacedWhole) {
  NetmailBoard b;
  b.begin(b.p.platform);
  // The stale list is longer than the new one, so writing over its front alone would leave old
  // records at the end and fail the comparison.
  b.dir.writeFile(b.data() + "/QRI00005.001", scoreList(11, "Stale"));
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(2));
  sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
  EXPECT_EQ(b.dir.readFile(b.data() + "/QRI00005.001"), scoreList(2));
}

// A send loop reads the data folder once, at its first packet: that read tidies away a
// dead scratch packet and gives every packet name of the loop, so a stale packet in
// another spelling is replaced in its own spelling, not joined by a second one.
TEST(PacketNetmailTest, ALoopReadsTheDataFolderOnceForAllItsPacketNames) {
  NetmailBoard b;
  struct CountedReads : FaultyFileSystem {
    using FaultyFileSystem::FaultyFileSystem;
    // Counts the reading of any folder, so the single read expected below also means that opening
    // the run and numbering the messages list none through this call. The test's own
    // b.dir.listNames does not pass through here.
    std::optional<std::vector<DirEntry>> listNames(std::string_view folder) override {
      ++reads;
      return FaultyFileSystem::listNames(folder);
    }
    int reads = 0;
  } files(b.dir.files);
  Platform platform{b.p.screen, b.p.keys, b.p.clock, files, b.p.commands};
  b.begin(platform);
  b.dir.writeFile(b.data() + "/qro00007.002", scoreList(11, "Stale"));
  b.dir.writeFile(b.data() + "/.qrb-4242-0badcafe.new", scoreList(11, "Dead"));
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(2));
  for (int node : {6, 7, 8}) {
    const std::string serial = "00" + std::to_string(node - 5);
    const std::string address = "1:234/" + std::to_string(node);
    // Sends without a commit in between, which is what makes the three packets one loop. Nodes 6,
    // 7 and 8 get serials 001, 002 and 003, so node 7 meets the stale qro00007.002.
    sendPacketNetmail(*b.run, "QRO00000." + serial, node, numbers(1, 234, node), address);
  }
  commitPacketNetmail(*b.run);
  EXPECT_FALSE(b.run->sendFolders.has_value()) << "the loop's names outlive its commit point";
  EXPECT_EQ(files.reads, 1);
  // Capitals sort before small letters, which puts the packet that kept its old spelling last. The
  // dead scratch file is gone.
  EXPECT_EQ(b.dir.listNames(b.data()), (std::vector<std::string>{"QRO00006.001", "QRO00008.003", "qro00007.002"}));
  for (const char* name : {"QRO00006.001", "QRO00008.003", "qro00007.002"})
    EXPECT_EQ(b.dir.readFile(b.data() + "/" + name), scoreList(2)) << name;
  EXPECT_EQ(b.dir.listNames(b.netmail()), (std::vector<std::string>{"43.msg", "44.msg", "45.msg"}));
  EXPECT_EQ(b.run->packetsSent, 3);
}

TEST(PacketNetmailTest, ADestinationBeyond16BitsFailsUnder029) {
  NetmailBoard b;
  b.begin(b.p.platform);
  b.dir.writeFile("QRB-IBBS.TMP", scoreList(1));
  // 40000 would fit an unsigned 16-bit field; the limit is the signed one, 32767, as node numbers
  // may be negative.
  EXPECT_THROW(sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 40000), "1:234/40000"), Failure);
  EXPECT_EQ(b.run->checkpoint, "ERROR:029");
  EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{});
}

TEST(PacketNetmailTest, NoFaultLeavesAMessageWithoutItsBody) {
  std::set<std::string> codes;
  // Fails the first file operation of a send, then the second on a new board, and so on. The loop
  // has no bound of its own: it ends when n is past the last operation and the send succeeds.
  for (long n = 1;; ++n) {
    NetmailBoard b;
    b.begin(b.p.platform);
    b.dir.writeFile("QRB-IBBS.TMP", scoreList(2));
    // Counted from the operations already done, so the setup above never takes the fault.
    b.p.files.failAt(b.p.files.operations() + n);
    try {
      sendAndCommit(*b.run, "QRI00000.001", 5, numbers(1, 234, 1), "1:234/1");
    } catch (const Failure&) {
      codes.emplace(b.run->checkpoint);
      // A message is there with its body (the fault came after its rename) or not at all.
      for (const std::string& name : b.dir.listNames(b.netmail())) {
        // Other names in the folder, such as a scratch file left by the fault, are not messages
        // and are passed over.
        if (upperAscii(name).find(".MSG") == std::string::npos) continue;
        EXPECT_EQ(name, "43.msg");
        EXPECT_EQ(b.dir.readFile(b.netmail() + "/" + name).size(), 273u) << " after " << b.p.files.failed();
        // Once the message is in place, only steps under this last checkpoint remain to fail.
        EXPECT_EQ(b.run->checkpoint, "ERROR:030");
      }
      // A packet is there whole or not at all.
      if (b.dir.fileExists(b.data() + "/QRI00005.001")) {
        EXPECT_EQ(b.dir.readFile(b.data() + "/QRI00005.001"), scoreList(2));
      }
      if (!b.dir.fileExists(b.netmail() + "/43.msg")) {
        // The log may announce a packet only after its message is stored.
        EXPECT_EQ(b.log().find("Packet to Node"), std::string::npos);
      }
      continue;
    }
    EXPECT_EQ(b.dir.readFile(b.netmail() + "/43.msg").size(), 273u);
    break;
  }
  // Each of the four checkpoints must have been reported by some fault, and no other code; the set
  // does not check their order.
  EXPECT_EQ(codes, (std::set<std::string>{"ERROR:027", "ERROR:028", "ERROR:029", "ERROR:030"}));
}

}  // namespace
}  // namespace qrb::test
