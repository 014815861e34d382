// The packets a board with a key pair sends: each packet byte for byte as an unsigned
// board's, its signature file beside it under the same node and serial, attached by a
// second message to the same board; and a board without keys sends as it always did.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/packet_name.h"
#include "records/signature_record.h"
#include "run/league/league_test_data.h"
#include "support/signed_board.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

std::string makeBoard(const std::string& root, const BoardSettings& settings) {
  makeBoardFolders(root);
  saveConfig(boardConfig(root, settings), root + "/QRB-IBBS.CFG");
  return root;
}

void run(const std::string& root, const std::string& word) {
  BinaryRun r = runBinary(root, {word});
  ASSERT_EQ(r.status, 0) << root << " " << word << ": " << r.output << r.errors;
}

// The attached file's path of a stored message: its subject, NUL-terminated at 72.
std::string subjectOf(const std::string& message) {
  std::string subject = message.substr(72, 72);
  return subject.substr(0, subject.find('\0'));
}

std::vector<std::string> messages(const std::string& root) {
  std::vector<std::string> out;
  for (const std::string& name : listNames(root + "/netmail")) out.push_back(readFile(root + "/netmail/" + name));
  return out;
}

// Checks that `signatureFile` is a good signature by `pair` of the packet `name` with
// these bytes, sent by `signer`.
void expectSignature(const std::string& signatureFile, const KeyPair& pair, const std::string& name,
                     const AddressParts& signer, const std::string& packet) {
  std::string why;
  auto record = SignatureRecord::fromBytes(signatureFile, why);
  ASSERT_TRUE(record) << why;
  EXPECT_TRUE(sameAddress(record->signer, signer)) << addressPartsText(record->signer);
  EXPECT_TRUE(buildScheme().verify(pair.publicKey, record->signature, signedMessage(name, signer, packet))) << name;
}

TEST(SignedSend, ANodeSignsItsPacketAndAttachesTheSignatureBySecondMessage) {
  TempDir dir;
  BoardSettings node;
  node.ownAddress = "1:100/7";
  node.routeTo = "1:100/1";
  const std::string signing = makeBoard(dir.path() + "/signing", node);
  const std::string plain = makeBoard(dir.path() + "/plain", node);
  const KeyPair pair = layKeyPair(signing, 'k');
  const std::string local = scoreBytes("LA", "?", "Ann", 700) + scoreBytes("LB", "?", "Bob", 200);
  for (const std::string& root : {signing, plain}) {
    writeFile(root + "/game/QUORBA.IBT", local);
    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
    run(root, "-IBBSOUT");
  }

  EXPECT_EQ(listNames(plain + "/data"), std::vector<std::string>{"QRI00007.001"});
  ASSERT_EQ(listNames(signing + "/data"), (std::vector<std::string>{"QRI00007.001", "QSI00007.001"}));
  const std::string packet = readFile(signing + "/data/QRI00007.001");
  EXPECT_EQ(packet, readFile(plain + "/data/QRI00007.001")) << "signing changed the packet";
  expectSignature(readFile(signing + "/data/QSI00007.001"), pair, "QRI00007.001", {1, 100, 7}, packet);

  ASSERT_EQ(messages(plain).size(), 1u);
  auto sent = messages(signing);
  ASSERT_EQ(sent.size(), 2u);
  // Beyond the subject and the date (164 bytes on) a message is the same for every
  // board of these settings.
  // The signature's message takes its number first: a run stopped between the two never
  // leaves a packet sent without its signature, and the mailer sends the signature first.
  EXPECT_EQ(subjectOf(sent[0]), signing + "/data/QSI00007.001");
  EXPECT_EQ(subjectOf(sent[1]), signing + "/data/QRI00007.001");
  EXPECT_EQ(sent[1].substr(164), messages(plain)[0].substr(164)) << "signing changed the packet's message";
  EXPECT_EQ(sent[0].substr(164), sent[1].substr(164)) << "the signature's message goes elsewhere than the packet's";
  const std::string log = readFile(signing + "/log/QRB-IBBS.LOG");
  EXPECT_NE(log.find("Signature to Node 1:100/1, attached to 2.MSG"), std::string::npos) << log;
  EXPECT_NE(log.find("Packet to Node 1:100/1, attached to 3.MSG"), std::string::npos) << log;
}

TEST(SignedSend, ACoordinatorSignsTheListItSendsEveryNode) {
  TempDir dir;
  const std::string hub = makeBoard(dir.path() + "/hub", hubBoard());
  writeFile(hub + "/QRB-NODE.DAT", nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 7, "Node Seven"}, {1, 100, 12, "Node Twelve"}}));
  const KeyPair pair = layKeyPair(hub, 'h');
  writeFile(hub + "/game/QUORBA.IBT", scoreBytes("LG", "?", "Gil", 650));
  writeFile(hub + "/game/QUORBA.PLK", "QUORBA.PLK");
  run(hub, "-IBBSOUT");
  ASSERT_EQ(listNames(hub + "/data"),
            (std::vector<std::string>{"QRO00007.001", "QRO00012.002", "QSO00007.001", "QSO00012.002"}));
  for (std::string name : {"QRO00007.001", "QRO00012.002"}) {
    expectSignature(readFile(hub + "/data/" + *signatureNameFor(name)), pair, name, {1, 100, 1},
                    readFile(hub + "/data/" + name));
  }
  EXPECT_EQ(messages(hub).size(), 4u);
}

// A key pair the board may not use stops the send: nothing leaves unsigned that the
// board meant to sign, and the news flag stays for the next run.
TEST(SignedSend, AKeyPairOthersMayReadStopsTheSend) {
  TempDir dir;
  BoardSettings node;
  node.ownAddress = "1:100/7";
  const std::string root = makeBoard(dir.path() + "/node", node);
  layKeyPair(root, 'k');
  std::filesystem::permissions(root + "/QRB-SIGN.KEY", std::filesystem::perms::group_read, std::filesystem::perm_options::add);
  writeFile(root + "/game/QUORBA.IBT", scoreBytes("LA", "?", "Ann", 700));
  writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
  BinaryRun r = runBinary(root, {"-IBBSOUT"});
  EXPECT_NE(r.errors.find("mode 0640"), std::string::npos) << r.errors << r.output;
  EXPECT_EQ(listNames(root + "/data"), std::vector<std::string>{});
  EXPECT_EQ(listNames(root + "/netmail"), std::vector<std::string>{});
  EXPECT_TRUE(fileExists(root + "/game/QUORBA.PLK"));
}

}  // namespace
}  // namespace qrb::test
