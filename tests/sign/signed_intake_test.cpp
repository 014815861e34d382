// The signature rule of the inbound, one row per attack: a co-ordinator that takes signed
// packets only (and one that is open) against packets with forged, moved, cut, replayed
// or missing signatures; and a node against a list its co-ordinator never signed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/native_file_system.h"
#include "records/packet_history.h"
#include "records/signature_record.h"
#include "run/league/league_test_data.h"
#include "support/signed_board.h"
#include "support/score_lists.h"
#include "support/test_board.h"
#include "view/run_bulletin.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

const AddressParts kSeven{1, 100, 7};
const AddressParts kTwelve{1, 100, 12};

// The packet node 7's board sends, with `player`'s score.
std::string sevenPacket(const std::string& player, int32_t score) { return scoreBytes("LA", "Node Seven", player, score); }

// A signature file by `pair`, naming `signer`, over the packet `name` of these bytes.
std::string signatureBy(const KeyPair& pair, const AddressParts& signer, const std::string& name,
                        const std::string& packet) {
  return SignatureRecord{signer, buildScheme().sign(pair.seed, signedMessage(name, signer, packet))}.toBytes();
}

class SignedIntakeTest : public ::testing::Test {
 public:
  void SetUp() override {
    hub = dir.path() + "/hub";
    makeBoardFolders(hub);
    saveConfig(boardConfig(hub, hubBoard()), hub + "/QRB-IBBS.CFG");
    writeFile(hub + "/QRB-NODE.DAT", nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 7, "Node Seven"}, {1, 100, 12, "Node Twelve"}}));
    layTrustedKey(hub, kSeven, seven.publicKey);
    layTrustedKey(hub, kTwelve, twelve.publicKey);
  }

  void arrive(const std::string& name, const std::string& bytes) { writeFile(hub + "/inbound/" + name, bytes); }
  // Dates a file of the inbound folder back by `seconds`.
  void age(const std::string& name, int seconds) {
    const std::string path = hub + "/inbound/" + name;
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(seconds));
  }
  BinaryRun inbound() { return runBinary(hub, {"-IBBSIN"}, "\n"); }
  // Notes that an earlier inbound run found the packet `name` waiting for its signature
  // `minutes` ago.
  void waitedSince(const std::string& name, int minutes) {
    const DateTime now = SystemClock().now();
    const int64_t minute = dayNumber(now.year, now.month, now.day) * 1440 + now.hour * 60 + now.minute - minutes;
    writeFile(hub + "/QRB-WAIT.DAT", name + " " + std::to_string(minute) + "\r\n");
  }
  // Whether node 7's scores are filed in the league database.
  bool sevenFiled() { return fileExists(hub + "/QRB-IBBS.IDX") && readFile(hub + "/QRB-IBBS.IDX").find("NODE SEVEN") != std::string::npos; }
  std::string log() { return fileExists(hub + "/log/QRB-IBBS.LOG") ? readFile(hub + "/log/QRB-IBBS.LOG") : ""; }

  TempDir dir;
  std::string hub;
  KeyPair seven = fixedPair('7');
  KeyPair twelve = fixedPair('c');
  KeyPair stranger = fixedPair('x');
};

TEST_F(SignedIntakeTest, HostileSignatures) {
  const std::string name = "QRI00007.001";
  const std::string packet = sevenPacket("Ann", 700);
  const std::string good = signatureBy(seven, kSeven, name, packet);
  enum class Outcome { Filed, Refused, Left, RunFails };
  struct Row {
    const char* attack;
    const char* policy;
    std::function<void(SignedIntakeTest&)> lay;
    Outcome outcome;
    const char* logged;  // the log's reason of a refusal
    bool link = false;   // the row lays a symbolic link
  } rows[] = {
      {"a good signature", "signed", [&](SignedIntakeTest& t) { t.arrive(name, packet); t.arrive("QSI00007.001", good); },
       Outcome::Filed, ""},
      {"a signature of another packet of the board (its serial 001 beside serial 002)", "signed",
       [&](SignedIntakeTest& t) { t.arrive("QRI00007.002", sevenPacket("Ann", 99999)); t.arrive("QSI00007.002", good); },
       Outcome::Refused, "is not 1:100/7's over this packet"},
      {"a signature of the same name over other bytes (scores changed on the way)", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, sevenPacket("Ann", 99999)); t.arrive("QSI00007.001", good); },
       Outcome::Refused, "is not 1:100/7's over this packet"},
      {"a signature of another board (node 12 signs node 7's packet)", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.arrive("QSI00007.001", signatureBy(t.twelve, kTwelve, name, packet)); },
       Outcome::Refused, "is of 1:100/12, not of 1:100/7"},
      {"another board's signature claiming to be node 7's", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.arrive("QSI00007.001", signatureBy(t.twelve, kSeven, name, packet)); },
       Outcome::Refused, "is not 1:100/7's over this packet"},
      {"a good signature of a board whose key is not trusted", "signed",
       [&](SignedIntakeTest& t) {
         fs::remove(t.hub + "/QRB-TRST.DAT");
         layTrustedKey(t.hub, kTwelve, t.twelve.publicKey);
         t.arrive(name, packet);
         t.arrive("QSI00007.001", good);
       },
       Outcome::Refused, "is of 1:100/7, whose key this board does not trust"},
      {"a truncated signature", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.arrive("QSI00007.001", good.substr(0, 79)); },
       Outcome::Refused, "signature QSI00007.001: 79 bytes"},
      {"a signature file of another layout", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.arrive("QSI00007.001", std::string(80, 'Q')); },
       Outcome::Refused, "not a signature file"},
      {"no signature, first found waiting 31 minutes ago", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.waitedSince(name, 31); }, Outcome::Refused,
       "no signature QSI00007.001 arrived within 30 minutes"},
      {"no signature yet, the packet just arrived", "signed", [&](SignedIntakeTest& t) { t.arrive(name, packet); },
       Outcome::Left, ""},
      {"no signature yet, the packet's file time (the sender's) an hour old", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.age(name, 3600); }, Outcome::Left, ""},
      {"no signature, first found waiting 29 minutes ago", "signed",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.waitedSince(name, 29); }, Outcome::Left, ""},
      {"a link in the signature's place, first found waiting 31 minutes ago", "signed",
       [&](SignedIntakeTest& t) {
         t.arrive(name, packet);
         t.waitedSince(name, 31);
         writeFile(t.dir.path() + "/good.sig", good);
         fs::create_symlink(t.dir.path() + "/good.sig", t.hub + "/inbound/QSI00007.001");
       },
       Outcome::Refused, "no signature QSI00007.001 arrived", true},
      {"the trusted keys a link", "signed",
       [&](SignedIntakeTest& t) {
         t.arrive(name, packet);
         t.arrive("QSI00007.001", good);
         fs::rename(t.hub + "/QRB-TRST.DAT", t.dir.path() + "/keys.dat");
         fs::create_symlink(t.dir.path() + "/keys.dat", t.hub + "/QRB-TRST.DAT");
       },
       Outcome::RunFails, "", true},
      {"open: no signature", "open", [&](SignedIntakeTest& t) { t.arrive(name, packet); }, Outcome::Filed, ""},
      {"open: a signature of another board", "open",
       [&](SignedIntakeTest& t) { t.arrive(name, packet); t.arrive("QSI00007.001", signatureBy(t.twelve, kTwelve, name, packet)); },
       Outcome::Refused, "is of 1:100/12, not of 1:100/7"},
      {"open: a signature over other bytes", "open",
       [&](SignedIntakeTest& t) { t.arrive(name, sevenPacket("Ann", 99999)); t.arrive("QSI00007.001", good); },
       Outcome::Refused, "is not 1:100/7's over this packet"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attack);
    // Wine 8 makes no symbolic link (Function not implemented): those rows run where the
    // host makes them.
    if (row.link && !hostMakesLinks()) continue;
    fs::remove_all(hub + "/inbound");
    fs::create_directory(hub + "/inbound");
    for (const char* file : {"QRB-IBBS.IDX", "QRB-IBBS.DAT", "QRB-DUPE.DAT", "log/QRB-IBBS.LOG", "QRB-LEFT.DAT", "QRB-WAIT.DAT"}) {
      fs::remove(hub + "/" + file);
    }
    fs::remove(hub + "/QRB-TRST.DAT");
    layTrustedKey(hub, kSeven, seven.publicKey);
    layTrustedKey(hub, kTwelve, twelve.publicKey);
    layPolicy(hub, row.policy);
    row.lay(*this);
    BinaryRun r = inbound();
    if (row.outcome == Outcome::RunFails) {
      EXPECT_NE(r.output.find("ERROR:0"), std::string::npos) << r.output;
      EXPECT_FALSE(sevenFiled());
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(sevenFiled(), row.outcome == Outcome::Filed) << log();
    const std::vector<std::string> left = listNames(hub + "/inbound");
    switch (row.outcome) {
      case Outcome::Filed:
        EXPECT_EQ(left, std::vector<std::string>{}) << "the packet and its signature go when it is taken";
        break;
      case Outcome::Left:
        EXPECT_EQ(left, std::vector<std::string>{name});
        break;
      case Outcome::Refused:
        EXPECT_NE(log().find(std::string("Refused Inbound File: QRI0000")), std::string::npos) << log();
        EXPECT_NE(log().find(row.logged), std::string::npos) << log();
        EXPECT_TRUE(fileExists(hub + "/inbound/BAD")) << "nothing refused into BAD";
        break;
      case Outcome::RunFails:
        break;
    }
  }
}

// A packet waits for its signature from the run that first finds it without one, and is
// taken once it comes; the note of its wait goes with it.
TEST_F(SignedIntakeTest, APacketWaitsForItsSignatureAcrossRuns) {
  layPolicy(hub, "signed");
  const std::string packet = sevenPacket("Ann", 700);
  arrive("QRI00007.001", packet);
  age("QRI00007.001", 3600);
  ASSERT_EQ(inbound().status, 0);
  EXPECT_FALSE(sevenFiled());
  EXPECT_NE(readFile(hub + "/QRB-WAIT.DAT").find("QRI00007.001 "), std::string::npos);
  arrive("QSI00007.001", signatureBy(seven, kSeven, "QRI00007.001", packet));
  ASSERT_EQ(inbound().status, 0);
  EXPECT_TRUE(sevenFiled()) << log();
  EXPECT_FALSE(fileExists(hub + "/QRB-WAIT.DAT"));
  EXPECT_EQ(listNames(hub + "/inbound"), std::vector<std::string>{});
}

// A signature file whose packet is not there (lost on the way, or refused before its
// signature came) stays, logged once by the run that first finds it.
TEST_F(SignedIntakeTest, ALoneSignatureIsLoggedOnce) {
  layPolicy(hub, "signed");
  const std::string packet = sevenPacket("Ann", 700);
  arrive("QSI00007.003", signatureBy(seven, kSeven, "QRI00007.003", packet));
  ASSERT_EQ(inbound().status, 0);
  const std::string line = "Left Inbound File: QSI00007.003 - a signature file whose packet is not in the inbound folder";
  EXPECT_NE(log().find(line), std::string::npos) << log();
  ASSERT_EQ(inbound().status, 0);
  EXPECT_EQ(log().find(line), log().rfind(line)) << "logged again";
  EXPECT_EQ(listNames(hub + "/inbound"), std::vector<std::string>{"QSI00007.003"});
  // Its packet comes after all: both are taken, and nothing is logged of it again.
  arrive("QRI00007.003", packet);
  ASSERT_EQ(inbound().status, 0);
  EXPECT_TRUE(sevenFiled()) << log();
  EXPECT_EQ(listNames(hub + "/inbound"), std::vector<std::string>{});
}

// A mailer delivers an old packet and its good signature again after a newer one: the
// signature still fits, but the copy is stale and changes nothing.
TEST_F(SignedIntakeTest, AReplayedPacketWithItsSignatureIsStale) {
  layPolicy(hub, "signed");
  const std::string first = sevenPacket("Ann", 700);
  const std::string second = sevenPacket("Ann", 900);
  arrive("QRI00007.001", first);
  arrive("QSI00007.001", signatureBy(seven, kSeven, "QRI00007.001", first));
  ASSERT_EQ(inbound().status, 0);
  arrive("QRI00007.002", second);
  arrive("QSI00007.002", signatureBy(seven, kSeven, "QRI00007.002", second));
  ASSERT_EQ(inbound().status, 0);
  const std::string filed = readFile(hub + "/QRB-IBBS.DAT");
  arrive("QRI00007.001", first);
  arrive("QSI00007.001", signatureBy(seven, kSeven, "QRI00007.001", first));
  ASSERT_EQ(inbound().status, 0);
  EXPECT_EQ(readFile(hub + "/QRB-IBBS.DAT"), filed) << "the replay rolled node 7 back";
  EXPECT_EQ(listNames(hub + "/inbound"), std::vector<std::string>{}) << "the stale copy or its signature stayed";
}

// The health report counts, per board, the packets refused for their signatures and
// those taken without one by a board that trusts keys; a board that trusts none keeps
// no count and reports as before.
TEST_F(SignedIntakeTest, TheHealthReportCountsUnsignedAndBadlySignedPacketsPerBoard) {
  layPolicy(hub, "open");
  const std::string packet = sevenPacket("Ann", 700);
  arrive("QRI00007.001", packet);
  arrive("QSI00007.001", signatureBy(twelve, kSeven, "QRI00007.001", packet));
  arrive("QRI00012.001", scoreBytes("LD", "Node Twelve", "Dan", 900));
  ASSERT_EQ(inbound().status, 0);
  std::unique_ptr<FileSystem> files = nativeFileSystem();
  SystemClock clock;
  std::ostringstream out, err;
  ASSERT_EQ(::chdir(hub.c_str()), 0);
  view::runBulletin({"--health"}, *files, clock, out, err);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  EXPECT_NE(out.str().find("Node Seven of 1:100/7: 1 packet refused, 1 badly signed in the last 7 days"), std::string::npos)
      << out.str() << err.str();
  EXPECT_NE(out.str().find("Node Twelve of 1:100/12: 1 packet unsigned in the last 7 days"), std::string::npos)
      << out.str() << err.str();

  // The same packets at a board that trusts no key: nothing counted, nothing written.
  fs::remove(hub + "/QRB-SIGS.DAT");
  fs::remove(hub + "/QRB-TRST.DAT");
  fs::remove(hub + "/QRB-DUPE.DAT");
  arrive("QRI00012.002", scoreBytes("LD", "Node Twelve", "Dan", 950));
  ASSERT_EQ(inbound().status, 0);
  EXPECT_FALSE(fileExists(hub + "/QRB-SIGS.DAT"));
}

// Node 1:100/7's board in its own folder of `dir`: its path.
std::string nodeSeven(const TempDir& dir) {
  BoardSettings settings;
  settings.ownAddress = "1:100/7";
  const std::string node = dir.path() + "/node";
  makeBoardFolders(node);
  saveConfig(boardConfig(node, settings), node + "/QRB-IBBS.CFG");
  return node;
}

// A node that takes signed lists only installs its co-ordinator's and refuses one that a
// hub between them made up.
TEST(SignedNodeIntake, InstallsItsCoordinatorsListAndRefusesAForgedOne) {
  TempDir dir;
  const std::string node = nodeSeven(dir);
  const KeyPair coordinator = fixedPair('h');
  const KeyPair hub = fixedPair('u');
  layTrustedKey(node, {1, 100, 1}, coordinator.publicKey);
  layPolicy(node, "signed");
  const std::string list = scoreBytes("LA", "Node Seven", "Ann", 700);
  writeFile(node + "/inbound/QRO00007.005", list);
  writeFile(node + "/inbound/QSO00007.005", signatureBy(coordinator, {1, 100, 1}, "QRO00007.005", list));
  ASSERT_EQ(runBinary(node, {"-IBBSIN"}, "\n").status, 0);
  EXPECT_EQ(readFile(node + "/game/TOP-IBBS.DAT"), list);

  const std::string forged = scoreBytes("LA", "Hub Board", "Mallory", 99999);
  writeFile(node + "/inbound/QRO00007.006", forged);
  writeFile(node + "/inbound/QSO00007.006", signatureBy(hub, {1, 100, 1}, "QRO00007.006", forged));
  ASSERT_EQ(runBinary(node, {"-IBBSIN"}, "\n").status, 0);
  EXPECT_EQ(readFile(node + "/game/TOP-IBBS.DAT"), list) << "the forged list was installed";
  const std::string log = readFile(node + "/log/QRB-IBBS.LOG");
  EXPECT_NE(log.find("Refused Inbound File: QRO00007.006 - signature QSO00007.006 is not 1:100/1's over this packet"),
            std::string::npos) << log;
}

// A packet refused unread (a list longer than 11 records) or deleted as empty takes its
// signature file with it: nothing is left behind in the inbound folder.
TEST(SignedNodeIntake, ASignatureGoesWithAPacketRefusedUnreadOrEmpty) {
  TempDir dir;
  const std::string node = nodeSeven(dir);
  const KeyPair coordinator = fixedPair('h');
  layTrustedKey(node, {1, 100, 1}, coordinator.publicKey);
  std::string tooLong;
  for (int k = 0; k < 12; ++k) tooLong += scoreBytes("LA", "Node Seven", "Ann", 700 + k);
  writeFile(node + "/inbound/QRO00007.005", tooLong);
  writeFile(node + "/inbound/QSO00007.005", signatureBy(coordinator, {1, 100, 1}, "QRO00007.005", tooLong));
  writeFile(node + "/inbound/QRO00007.006", "");
  writeFile(node + "/inbound/QSO00007.006", signatureBy(coordinator, {1, 100, 1}, "QRO00007.006", ""));
  ASSERT_EQ(runBinary(node, {"-IBBSIN"}, "\n").status, 0);
  EXPECT_EQ(listNames(node + "/inbound"), std::vector<std::string>{"BAD"});
  EXPECT_EQ(listNames(node + "/inbound/BAD"), (std::vector<std::string>{"QRO00007.005", "QSO00007.005"}));
}

}  // namespace
}  // namespace qrb::test
