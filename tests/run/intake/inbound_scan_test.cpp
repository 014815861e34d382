/*
 * Runs the program with -IBBSIN on boards prepared for each case and checks what an inbound scan
 * leaves behind: the installed top list, the inbound folder, the log and the screen. Most cases
 * build an in-memory board, let files arrive in a set order, run once and then compare. Two cases
 * replace the folder listing with given text, so the line search is tested apart from the listing
 * itself, and one starts the built program on a real folder. Order matters throughout, because
 * packets are installed as they are listed and the last one stays.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "run/intake/inbound_scan.h"
#include "run/intake/packet_intake.h"
#include "run/state/failure_handler.h"
#include "support/listing_command.h"
#include "support/observed_run.h"
#include "app/program.h"
#include "support/score_lists.h"

namespace qrb::test {
namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr int64_t kHourNs = 3600 * kSecondNs;

// A board with folders and a saved configuration, ready for one run. By default it is node 12 and
// not the co-ordinator, so packets named QRO00012 are its own.
struct InboundBoard {
  explicit InboundBoard(const std::string& ownAddress = "1:234/12", bool coordinator = false) {
    dir.makeBoardFolders();
    BoardSettings s;
    s.ownAddress = ownAddress;
    s.coordinator = coordinator;
    dir.saveConfig(boardConfig(dir.path(), s));
  }
  std::string inbound() const { return dir.path() + "/inbound"; }
  std::string top() const { return dir.path() + "/game/TOP-IBBS.DAT"; }
  std::string log() { return dir.readFile(dir.path() + "/log/QRB-IBBS.LOG"); }
  // Files that arrive one after another, so the listing shows them in this order.
  void arrive(const std::vector<std::pair<std::string, std::string>>& files) {
    const int64_t now = dir.files.host().time();
    // Times start an hour back and rise by one second per file, so no two files share a time and
    // none lies in the future. Three files get now-3600 s, now-3599 s and now-3598 s.
    int64_t t = now - kHourNs;
    for (const auto& [name, bytes] : files) {
      dir.files.host().setTime(t);
      dir.writeFile(inbound() + "/" + name, bytes);
      t += kSecondNs;
    }
    // The clock goes back to its starting value, so the run does not happen an hour in the past.
    dir.files.host().setTime(now);
  }
  MemoryBoard dir;
};

// QRB_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
// The date and time here and in kStamp are those of the test clock, so the log can be compared as
// a whole.
const std::string kBanner = " << QRB_IBBS v" QRB_VERSION " Log Created on 03-05-2000 at 14:07:33 >>\r\n\r\n";
const std::string kStamp = ">03-05-2000 14:07:33 QR202 ";

// Builds the two log lines expected for each name, in the order given. Comparing the whole log
// against this also proves that no further line was written.
std::string inboundLines(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    out += kStamp + "Inbound File: " + n + "\r\n" + kStamp + "Starting QRB-IBBS in INBOUND Mode\r\n";
  }
  return out;
}

TEST(InboundScanTest, InstallsThePacketForThisNodeAndDeletesIt) {
  InboundBoard b;
  b.dir.writeFile(b.top(), scoreList(11, "Old"));
  // Node 12 is padded with zeros to five characters, which gives QRO00012; the extension plays no
  // part in choosing the packet.
  b.arrive({{"QRO00012.005", scoreList(11, "New")}});
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
  EXPECT_EQ(b.dir.readFile(b.top()), scoreList(11, "New"));
  EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{});
  EXPECT_FALSE(b.dir.fileExists("DIR-INB.DAT"));
  EXPECT_EQ(b.log(), kBanner + inboundLines({"QRO00012.005"}));
  EXPECT_EQ(p.stepWords(15), (std::vector<std::string>{"10:Scanning", "14:Completed"}));
  EXPECT_EQ(p.stepWords(17), (std::vector<std::string>{"15:Updating", "14:Completed"}));
  EXPECT_EQ(p.screen().text(9, 34, 9), " INBOUND ");
  EXPECT_EQ(p.screen().text(17, 14, 9), "Completed");
}

TEST(InboundScanTest, PacketsForOtherNodesAndOtherFilesStay) {
  InboundBoard b;
  // The last name matters most: QRO is found inside XQRO0001.ZIP at its second character, so the
  // log shows QRO0001.ZIP. The QRI packet is passed over although it carries this node's number.
  b.arrive({{"QRO00034.001", scoreList(11)}, {"QRI00012.ABC", "x"}, {"README.TXT", "x"}, {"XQRO0001.ZIP", "x"}});
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
  EXPECT_EQ(b.dir.listNames(b.inbound()).size(), 4u);
  EXPECT_FALSE(b.dir.fileExists(b.top()));
  // Every QRO name is logged and shown, whichever node it is for.
  EXPECT_EQ(b.log(), kBanner + inboundLines({"QRO00034.001", "QRO0001.ZIP"}));
  EXPECT_EQ(p.stepWords(15), (std::vector<std::string>{"10:Scanning", "14:Completed", "10:Scanning", "14:Completed"}));
  EXPECT_EQ(p.stepWords(17), std::vector<std::string>{});
}

// The node number fills the name up to its eighth character: a packet of another node
// whose name shares all but the last of those characters is not this node's.
TEST(InboundScanTest, APacketOfANodeWhoseNumberDiffersInTheLastDigitStays) {
  struct Case {
    const char* own;
    const char* mine;
    const char* other;
  } cases[] = {{"1:234/12", "QRO00012.001", "QRO00013.001"}, {"1:234/1", "QRO00001.001", "QRO00002.001"}};
  for (const Case& c : cases) {
    InboundBoard b(c.own);
    // The other node's packet arrives first, so if it were installed by mistake this node's list
    // would overwrite it and the top list would still look right. The checks on the inbound folder
    // are what reveal such a mistake.
    b.arrive({{c.other, scoreList(11, "Other")}, {c.mine, scoreList(11, "Mine")}});
    ObservedMemoryPlatform p(b.dir);
    EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
    EXPECT_EQ(b.dir.readFile(b.top()), scoreList(11, "Mine")) << c.own;
    EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{c.other}) << c.own;
    EXPECT_EQ(b.dir.readFile(b.inbound() + "/" + c.other), scoreList(11, "Other")) << c.own;
  }
}

TEST(InboundScanTest, NoPacketNamesLeaveNothingButTheListingGone) {
  InboundBoard b;
  b.arrive({{"README.TXT", "x"}});
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
  EXPECT_EQ(b.log(), kBanner);
  // The title row stays blank where " INBOUND " stands in a run that finds a packet name.
  EXPECT_EQ(p.screen().text(9, 34, 9), std::string(9, ' '));
  EXPECT_FALSE(b.dir.fileExists("DIR-INB.DAT"));
  EXPECT_EQ(b.dir.listNames(b.dir.path()), (std::vector<std::string>{"QRB-IBBS.CFG", "data", "game", "ibbs", "inbound",
                                                                "log", "netmail"}));
}

TEST(InboundScanTest, AnEmptyPacketIsDeletedAndTheListStays) {
  InboundBoard b;
  b.dir.writeFile(b.top(), scoreList(11, "Old"));
  // One byte is less than a whole record. Installing such a source would empty the top list, as
  // the tests of installTopList show, so the scan has to leave the install out and still delete
  // the packet.
  b.arrive({{"QRO00012.005", "x"}});
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
  EXPECT_EQ(b.dir.readFile(b.top()), scoreList(11, "Old"));
  EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{});
  EXPECT_EQ(p.stepWords(17), std::vector<std::string>{});
  EXPECT_EQ(p.stepWords(15), (std::vector<std::string>{"10:Scanning", "14:Completed"}));
}

TEST(InboundScanTest, SeveralPacketsAreInstalledInListingOrder) {
  // Both orders are run to show that the place in the listing decides and not the higher
  // extension: in the second round 004 arrives last and replaces 005.
  for (bool newerLast : {true, false}) {
    InboundBoard b;
    if (newerLast) {
      b.arrive({{"QRO00012.004", scoreList(11, "Four")}, {"QRO00012.005", scoreList(10, "Five")}});
    } else {
      b.arrive({{"QRO00012.005", scoreList(10, "Five")}, {"QRO00012.004", scoreList(11, "Four")}});
    }
    ObservedMemoryPlatform p(b.dir);
    EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
    EXPECT_EQ(b.dir.readFile(b.top()), newerLast ? scoreList(10, "Five") : scoreList(11, "Four"));
    EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{});
    EXPECT_EQ(b.log(), kBanner + (newerLast ? inboundLines({"QRO00012.004", "QRO00012.005"})
                                            : inboundLines({"QRO00012.005", "QRO00012.004"})));
  }
}

TEST(InboundScanTest, NegativeNodeNumbersMatchTheirPackets) {
  InboundBoard b("1:234/-5");
  // The padding goes in front of the sign, so -5 becomes 000-5. QRO00005 belongs to node 5 and
  // must stay.
  b.arrive({{"QRO000-5.001", scoreList(3)}, {"QRO00005.001", scoreList(4)}});
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
  EXPECT_EQ(b.dir.readFile(b.top()), scoreList(3));
  EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{"QRO00005.001"});
}

// A run whose listing comes from a given text instead of the folder.
int runWithListing(ObservedMemoryPlatform& p, ListingCommand& listing) {
  // Only the source of the listing is exchanged; console, keys, clock and files remain those of
  // the observed platform, so its checks still apply.
  Platform platform{p.console, p.keys, p.base.clock, p.base.files, listing};
  return runProgram(platform, {"-IBBSIN"});
}

TEST(InboundScanTest, SearchesLinesInAnyCaseButNotLinesThatBeginWithABlank) {
  InboundBoard b;
  b.dir.writeFile(b.inbound() + "/qro00012.005", scoreList(2));
  b.dir.writeFile(b.inbound() + "/QRO00012.006", scoreList(5));
  // The first two lines name packet 006 but begin with a blank, so they are skipped. In the third
  // the name starts at column 17 in lower case; it is logged in capitals and still leads to the
  // file.
  ListingCommand listing(b.dir, " Directory of QRO00012.006\r\n   QRO00012.006\r\nreadme.txt      qro00012.005\r\n");
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(runWithListing(p, listing), kExitOk);
  ASSERT_EQ(listing.commands.size(), 1u);
  EXPECT_EQ(listing.commands[0], "dir /w " + b.inbound() + "\\*.* >DIR-INB.DAT");
  EXPECT_EQ(listing.orders[0], ListingOrder::OldestFirst);  // of two lists the newer is installed
  EXPECT_EQ(b.dir.readFile(b.top()), scoreList(2));
  EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{"QRO00012.006"});
  EXPECT_EQ(b.log(), kBanner + inboundLines({"QRO00012.005"}));
  EXPECT_FALSE(b.dir.fileExists("DIR-INB.DAT"));
}

// The listing of a real DOS shell: every name on one line, the footer behind them.
TEST(InboundScanTest, ReadsARealDosListing) {
  InboundBoard b;
  for (const char* name : {"QRI00012.ABC", "QRI00034.001", "README.TXT", "XQRI0001.ZIP"}) {
    b.dir.writeFile(b.inbound() + "/" + name, "x");
  }
  b.dir.writeFile(b.inbound() + "/QRO00012.004", scoreList(4));
  b.dir.writeFile(b.inbound() + "/QRO00012.005", scoreList(5));
  b.dir.writeFile(b.inbound() + "/QRO00012.006", scoreList(6));
  // The order of 004, 005 and 006 comes from this text and not from file times, so 006 is
  // installed last.
  ListingCommand listing(b.dir, readFile(fixturesPath() + "/dirw/case5-inbound.txt"));
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(runWithListing(p, listing), kExitOk);
  EXPECT_EQ(b.dir.readFile(b.top()), scoreList(6));
  EXPECT_EQ(b.dir.listNames(b.inbound()),
            (std::vector<std::string>{"QRI00012.ABC", "QRI00034.001", "README.TXT", "XQRI0001.ZIP"}));
  EXPECT_EQ(b.log(), kBanner + inboundLines({"QRO00012.004", "QRO00012.005", "QRO00012.006"}));
}

TEST(InboundScanTest, TheCoordinatorLeavesListsForNodesAlone) {
  InboundBoard b("1:234/12", true);
  // The name matches the board's own number, so only the co-ordinator setting keeps this packet
  // from being taken. It is not even logged.
  b.arrive({{"QRO00012.005", scoreList(11)}});
  ObservedMemoryPlatform p(b.dir);
  EXPECT_EQ(p.run({"-IBBSIN"}), kExitOk);
  EXPECT_EQ(b.dir.listNames(b.inbound()), std::vector<std::string>{"QRO00012.005"});
  EXPECT_FALSE(b.dir.fileExists(b.top()));
  EXPECT_EQ(b.log(), kBanner);
}

TEST(InboundScanTest, FailuresNameTheirStepAndKeepThePacket) {
  {
    InboundBoard b;  // the command leaves no listing
    ListingCommand silent(b.dir, "", false);
    ObservedMemoryPlatform p(b.dir);
    EXPECT_EQ(runWithListing(p, silent), kExitFailure);
    EXPECT_EQ(p.base.screen.line(1), "ERROR:002" + std::string(kFailureText));
  }
  {
    InboundBoard b;  // no game folder to install into
    // The install fails before the packet is deleted. That order must hold, or a failed install
    // would lose the list.
    b.dir.removeAll(b.dir.path() + "/game");
    b.arrive({{"QRO00012.005", scoreList(11)}});
    ObservedMemoryPlatform p(b.dir);
    EXPECT_EQ(p.run({"-IBBSIN"}), kExitFailure);
    EXPECT_EQ(p.base.screen.line(1), "ERROR:006" + std::string(kFailureText));
    EXPECT_EQ(b.dir.readFile(b.inbound() + "/QRO00012.005"), scoreList(11));
  }
  // The packet cannot be opened.
  for (long n = 1;; ++n) {
    // Each round uses a fresh board and fails the next file operation, until the one that fails is
    // the opening of the packet. The limit turns a packet that is never opened into a failed test
    // instead of an endless loop.
    ASSERT_LT(n, 100) << "the packet was never opened";
    InboundBoard b;
    b.arrive({{"QRO00012.005", scoreList(11)}});
    ObservedMemoryPlatform p(b.dir);
    p.base.files.failAt(n);
    p.run({"-IBBSIN"});
    if (p.base.files.failed() != "open " + b.inbound() + "/QRO00012.005") continue;
    EXPECT_EQ(p.base.screen.line(1), "ERROR:005" + std::string(kFailureText));
    EXPECT_EQ(b.dir.readFile(b.inbound() + "/QRO00012.005"), scoreList(11));
    break;
  }
}

TEST(InboundScanTest, BuiltProgramInstallsTheLeagueList) {
  // The built program needs the board in a folder of the host; the packets arrive in
  // this order.
  TempDir dir;
  makeBoardFolders(dir.path());
  BoardSettings s;
  s.ownAddress = "1:234/12";
  saveConfig(boardConfig(dir.path(), s));
  const std::string inbound = dir.path() + "/inbound";
  const std::string top = dir.path() + "/game/TOP-IBBS.DAT";
  writeFile(top, scoreList(11, "Old"));
  auto t = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"qro00012.017", "QRO00099.017"}) {
    // The four bytes of "tail" do not fill a record, so only the ten whole records may reach the
    // top list. The lower-case name must match as well.
    writeFile(inbound + "/" + name, name[0] == 'q' ? scoreList(10, "New") + "tail" : scoreList(2));
    // Files written back to back could carry the same time, so the order is set explicitly.
    std::filesystem::last_write_time(inbound + "/" + name, t);
    t += std::chrono::seconds(1);
  }
  BinaryRun run = runBinary(dir.path(), {"-IBBSIN"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(readFile(top), scoreList(10, "New"));
  EXPECT_EQ(listNames(inbound), std::vector<std::string>{"QRO00099.017"});
  // No working file of the install may remain beside the list.
  EXPECT_EQ(listNames(dir.path() + "/game"), std::vector<std::string>{"TOP-IBBS.DAT"});
}

TEST(CandidateNameTest, TwelveCharactersFromThePositionWithoutTrailingBlanks) {
  // Positions count from 1: five characters and three blanks come first, so the name starts at 9.
  // Twelve characters hold a full name of eight, a dot and three; a shorter rest of the line is
  // taken as it is.
  EXPECT_EQ(candidateName("A.TXT   QRO00012.005   X", 9), "QRO00012.005");
  EXPECT_EQ(candidateName("QRO00012.AB     ", 1), "QRO00012.AB");
  EXPECT_EQ(candidateName("XX QRO1", 4), "QRO1");
}

}  // namespace
}  // namespace qrb::test
