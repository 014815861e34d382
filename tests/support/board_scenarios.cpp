#include "support/board_scenarios.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "records/league_records.h"
#include "run/league/league_test_data.h"
#include "records/signature_record.h"
#include "support/record_layouts.h"
#include "support/signed_board.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

const std::string kOldLog =
    " << QRB_IBBS v" QRB_VERSION " Log Created on 03-01-2000 at 09:00:00 >>\r\n\r\n"
    ">03-01-2000 09:00:00 QR202 Starting QRB-IBBS in OUTBOUND Mode\r\n";

std::string serialFile(int16_t value) { return littleEndian(value, 2); }

// A packet history of the first layout, from its table: a 16-byte header ("QRB-DUPE",
// version 1 at 8, record length 16 at 10) and 16-byte records of the node (0-1), the kind
// (2), the year (4-5), month (6) and day (7) and the hash (8-15).
std::string version1History(int16_t node, char kind, int count) {
  std::string bytes = std::string("QRB-DUPE") + std::string("\x01\x00\x10\x00", 4) + std::string(4, '\0');
  for (int k = 1; k <= count; ++k) {
    std::string record(16, '\0');
    record[0] = static_cast<char>(node & 0xFF);
    record[1] = static_cast<char>(node >> 8);
    record[2] = kind;
    record[4] = static_cast<char>(2000 & 0xFF);
    record[5] = static_cast<char>(2000 >> 8);
    record[6] = 3;
    record[7] = static_cast<char>(1 + k % 28);
    const uint64_t hash = static_cast<uint64_t>(k) * 7919;
    for (int i = 0; i < 8; ++i) record[8 + i] = static_cast<char>(hash >> (8 * i));
    bytes += record;
  }
  return bytes;
}

// A packet history of the third layout, from its table: a 24-byte header ("QRB-DUPE",
// version 3 at 8, record length 24 at 10) and 24-byte records of the node (0-1), kind
// (2), event (3), serial (4-7), year (8-9), month, day, hour, minute (10-13), count
// (14-15) and hash (16-23). Node 12's packet 008 was taken with the clock of 2099, node
// 7's serials 002 and 003 were found missing.
std::string version3History() {
  auto record = [](int16_t node, char event, const std::string& serial, int year, int count, uint64_t hash) {
    std::string r = littleEndian(node, 2) + 'I' + event + serial + std::string(4 - serial.size(), '\0') +
                    littleEndian(year, 2) + std::string("\x03\x01\x09\x00", 4) + littleEndian(count, 2);
    for (int i = 0; i < 8; ++i) r += static_cast<char>(hash >> (8 * i));
    return r;
  };
  return "QRB-DUPE" + littleEndian(3, 2) + littleEndian(24, 2) + std::string(12, '\0') +
         record(7, 'T', "001", 2000, 0, 71) + record(7, 'M', "002", 2000, 2, 0) + record(12, 'T', "008", 2099, 0, 128);
}

// Writes the files with modification times one second apart, in the order given, so
// that the folder's listing shows them in that order.
void writeInOrder(const std::vector<std::pair<std::string, std::string>>& files) {
  auto t = std::chrono::sys_seconds(std::chrono::seconds(946684800));  // 1 January 2000
  for (const auto& [path, bytes] : files) {
    writeFile(path, bytes);
    std::error_code failed;
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(t), failed);
    if (failed) throw std::runtime_error("set the time of " + path + ": " + failed.message());
    t += std::chrono::seconds(1);
  }
}

// A stored message of another program, which no run may touch.
std::string foreignMessage(const std::string& root, const std::string& attached) {
  return messageBytes(
      {root + "/data/" + attached, 1, 234, 1, 1, 234, 5, 0x0191, "1:234/1", "1:234/5", "01 Mar 00  09:00:00"});
}

void prepareBoardFiles(const std::string& root, const BoardSettings& settings) {
  saveConfig(boardConfig(root, settings), root + "/QRB-IBBS.CFG");
  writeFile(root + "/log/QRB-IBBS.LOG", kOldLog);
}

BoardSettings nodeSettings() {
  BoardSettings s;
  s.ownAddress = "1:234/5";
  s.routeTo = "1:234/1";
  s.bbsName = "Test Board";
  return s;
}

BoardSettings hubSettings() {
  BoardSettings s = hubBoard();
  s.routeTo = "1:100/1";
  return s;
}

std::string hubNodeList() {
  return nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 7, "Node Seven"}, {1, 100, 12, "Node Twelve"}});
}

void prepareNodeOutbound(const std::string& root) {
  prepareBoardFiles(root, nodeSettings());
  writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
  writeFile(root + "/game/QUORBA.IBT", boardList("Game", "L", 3));
  writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Top"));
  writeFile(root + "/PACKET.CTL", serialFile(41));
  writeFile(root + "/netmail/3.MSG", foreignMessage(root, "QRI00005.039"));
  writeFile(root + "/netmail/7.msg", foreignMessage(root, "QRI00005.041"));
  writeFile(root + "/data/QRI00005.041", scoreList(2, "Old"));
}

}  // namespace

RunScenario nodeOutboundScenario() {
  RunScenario s;
  s.name = "node outbound";
  s.word = "-IBBSOUT";
  s.prepare = prepareNodeOutbound;
  s.steps = {RunStep::StartUp, RunStep::NodeOutbound, RunStep::MessageNumbering, RunStep::PacketNetmail};
  s.messages["1:234/1"] = {"", 1, 234, 1, 1, 234, 5, 0x0191, "1:234/1", "1:234/5"};
  s.packets["1:234/1"] = boardList("Test Board", "L", 3);
  return s;
}

RunScenario nodeOutboundOverLeftoversScenario() {
  RunScenario s = nodeOutboundScenario();
  s.name = "node outbound over leftovers";
  s.prepare = [](const std::string& root) {
    prepareNodeOutbound(root);
    writeFile(root + "/netmail/0.MSG", "*****");
    writeFile(root + "/netmail/.qrb-message.new", std::string(190, 'H'));
    writeFile(root + "/data/.qrb-QRI00005.042.new", scoreList(7, "Scratch"));
    writeFile(root + "/QRB-IBBS.TMP", scoreList(12, "Stale"));
    writeFile(root + "/QRB-MSG.DAT", " Volume in drive C has no label\r\n");
    writeFile(root + "/.qrb-QRB-MSG.DAT.new", "half a listing");
  };
  s.leftovers = {"netmail/0.MSG", "netmail/.qrb-message.new", "data/.qrb-QRI00005.042.new", "QRB-IBBS.TMP",
                 "QRB-MSG.DAT",   ".qrb-QRB-MSG.DAT.new"};
  return s;
}

RunScenario nodeInboundScenario() {
  RunScenario s;
  s.name = "node inbound";
  s.word = "-IBBSIN";
  s.prepare = [](const std::string& root) {
    prepareBoardFiles(root, nodeSettings());
    writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
    // Two lists for this node (the later one is what the game keeps), one for another.
    writeInOrder({{root + "/inbound/QRO00005.002", scoreList(11, "A")},
                  {root + "/inbound/QRO00012.002", scoreList(11, "X")},
                  {root + "/inbound/QRO00005.003", scoreList(11, "B")},
                  {root + "/inbound/FILES.TXT", "a file for the sysop\r\n"}});
  };
  // The history is read at the first list; once both are installed it is written and
  // they are deleted.
  s.steps = {RunStep::StartUp, RunStep::NodeInbound, RunStep::PacketIntake};
  return s;
}

// The same over a history of the first layout, more than a node keeps, which is read,
// cut to the kept count and written back in the second; the packet for another node was
// left by an earlier run, which logged it.
RunScenario nodeInboundOverOldHistoryScenario() {
  RunScenario s = nodeInboundScenario();
  s.name = "node inbound over an old history";
  s.prepare = [prepare = s.prepare](const std::string& root) {
    prepare(root);
    writeFile(root + "/QRB-DUPE.DAT", version1History(5, 'O', 200));
    writeFile(root + "/QRB-LEFT.DAT", "QRO00012.002\r\n");
  };
  return s;
}

// The same with a folder where the history belongs: it is moved aside, and a new history
// is written.
RunScenario nodeInboundPastAFolderNamedAsTheHistoryScenario() {
  RunScenario s = nodeInboundScenario();
  s.name = "node inbound past a folder named as the history";
  s.filesOnly = false;
  s.prepare = [prepare = s.prepare](const std::string& root) {
    prepare(root);
    makeDirs(root + "/QRB-DUPE.DAT");
  };
  return s;
}

RunScenario coordinatorInboundScenario() {
  RunScenario s;
  s.name = "co-ordinator inbound";
  s.word = "-IBBSIN";
  s.prepare = [](const std::string& root) {
    prepareBoardFiles(root, hubSettings());
    writeFile(root + "/QRB-NODE.DAT", hubNodeList() + nodeBytes(1, 100, 20, "Node Twenty"));
    writeFile(root + "/QRB-IBBS.IDX", keyBytes("NODE TWELVE") + keyBytes("HUB BOARD"));
    writeFile(root + "/QRB-IBBS.DAT", boardList("Node Twelve", "OldT", 10) + boardList("Hub Board", "H", 10));
    writeFile(root + "/QRB-DUPE.DAT", "a damaged packet history, started afresh");
    // Two packets filed, one from a board not in the node list, one whose BBS name is
    // another board's (refused, into BAD), and an empty one.
    writeInOrder({{root + "/inbound/QRI00007.004", boardList("Node Seven", "S", 3)},
                  {root + "/inbound/QRI00099.001", boardList("Nobody", "N", 2)},
                  {root + "/inbound/QRI00012.009", boardList("Node Twelve", "T", 12, 500)},
                  {root + "/inbound/QRI00020.001", boardList("Node Seven", "I", 4)},
                  {root + "/inbound/QRI00007.005", ""}});
  };
  s.steps = {RunStep::StartUp, RunStep::CoordinatorInbound, RunStep::PacketIntake};
  return s;
}

// The same over a history of the third layout: its entries are placed on the boards of
// the node list, the one dated 2099 is dated now, and it is written back in the fourth.
RunScenario coordinatorInboundOverOldHistoryScenario() {
  RunScenario s = coordinatorInboundScenario();
  s.name = "co-ordinator inbound over an old history";
  s.prepare = [prepare = s.prepare](const std::string& root) {
    prepare(root);
    writeFile(root + "/QRB-DUPE.DAT", version3History());
  };
  return s;
}

RunScenario coordinatorOutboundScenario() {
  RunScenario s;
  s.name = "co-ordinator outbound";
  s.word = "-IBBSOUT";
  s.prepare = [](const std::string& root) {
    prepareBoardFiles(root, hubSettings());
    writeFile(root + "/QRB-NODE.DAT", hubNodeList());
    writeFile(root + "/QRB-IBBS.IDX", keyBytes("NODE SEVEN") + keyBytes("NODE TWELVE"));
    writeFile(root + "/QRB-IBBS.DAT", boardList("Node Seven", "S", 10) + boardList("Node Twelve", "T", 10, 500));
    writeFile(root + "/QRB-IBBS.GHS", highScoreBytes("Node Seven", "Old Champion", 90000));
    writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
    writeFile(root + "/game/QUORBA.IBT", boardList("Game", "H", 5, 300));
    writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
    // The serials of the two packets cross 999 to 001.
    writeFile(root + "/PACKET.CTL", serialFile(998));
    writeFile(root + "/netmail/41.MSG", foreignMessage(root, "QRI00005.003"));
  };
  s.steps = {RunStep::StartUp, RunStep::CoordinatorOutbound, RunStep::MessageNumbering, RunStep::Ranking,
             RunStep::PacketNetmail};
  s.messages["1:100/7"] = {"", 1, 100, 7, 1, 100, 1, 0x0191, "1:100/7", "1:100/1"};
  s.messages["1:100/12"] = {"", 1, 100, 12, 1, 100, 1, 0x0191, "1:100/12", "1:100/1"};
  // Node Twelve's ten scores lead the league; the stored high score stays the higher.
  std::string ranked;
  for (int k = 10; k >= 1; --k)
    ranked += scoreBytes("LEAD" + std::to_string(k), "Node Twelve", "T" + std::to_string(k), 500 + k);
  ranked += scoreBytes("LEAD10", "Node Seven", "Old Champion", 90000);
  s.packets["1:100/7"] = ranked;
  s.packets["1:100/12"] = ranked;
  return s;
}

RunScenario nodeListCompileScenario() {
  RunScenario s;
  s.name = "node list compile";
  s.word = "-SETUP";
  s.keys = "N";
  s.prepare = [](const std::string& root) {
    prepareBoardFiles(root, hubSettings());
    writeFile(root + "/ibbs/QRB-NODE.DAT", nodeList({{1, 100, 1, "Old Hub"}}));
    writeFile(root + "/ibbs/QRB-NODE.LST", "1:100/1\r\nHub Board\r\n1:100/7\r\nNode Seven\r\n");
  };
  s.steps = {RunStep::StartUp};
  return s;
}

namespace {

const AddressParts kNodeFive{1, 234, 5};
const AddressParts kNodeFivesHub{1, 234, 1};
const AddressParts kHub{1, 100, 1};
const AddressParts kSeven{1, 100, 7};
const AddressParts kTwelve{1, 100, 12};
const AddressParts kTwenty{1, 100, 20};

// The signature file by the pair of `seedByte`, naming `signer`, over the packet `name`
// of these bytes.
std::string signatureBy(char seedByte, const AddressParts& signer, const std::string& name, const std::string& packet) {
  const KeyPair pair = fixedPair(seedByte);
  return SignatureRecord{signer, buildScheme().sign(pair.seed, signedMessage(name, signer, packet))}.toBytes();
}

// A scenario of a board that signs with the pair of `seedByte`, laid before the board.
RunScenario signing(RunScenario s, const AddressParts& board, char seedByte) {
  s.name = "signed " + s.name;
  s.signer = board;
  s.signerKey = fixedPair(seedByte).publicKey;
  s.prepare = [prepare = s.prepare, seedByte](const std::string& root) {
    prepare(root);
    layKeyPair(root, seedByte);
    layPolicy(root, "signed");
  };
  return s;
}

}  // namespace

RunScenario signedNodeOutboundScenario() {
  RunScenario s = signing(nodeOutboundScenario(), kNodeFive, '5');
  s.prepare = [prepare = s.prepare](const std::string& root) {
    prepare(root);
    layTrustedKey(root, kNodeFivesHub, fixedPair('1').publicKey);
  };
  return s;
}

RunScenario signedNodeInboundScenario() {
  RunScenario s = signing(nodeInboundScenario(), kNodeFive, '5');
  s.prepare = [](const std::string& root) {
    prepareBoardFiles(root, nodeSettings());
    layKeyPair(root, '5');
    layPolicy(root, "signed");
    layTrustedKey(root, kNodeFivesHub, fixedPair('1').publicKey);
    writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
    // Two signed lists for this node (the later one is what the game keeps), one
    // unsigned for another.
    const std::string a = scoreList(11, "A"), b = scoreList(11, "B");
    writeInOrder({{root + "/inbound/QRO00005.002", a},
                  {root + "/inbound/QSO00005.002", signatureBy('1', kNodeFivesHub, "QRO00005.002", a)},
                  {root + "/inbound/QRO00012.002", scoreList(11, "X")},
                  {root + "/inbound/QRO00005.003", b},
                  {root + "/inbound/QSO00005.003", signatureBy('1', kNodeFivesHub, "QRO00005.003", b)},
                  {root + "/inbound/FILES.TXT", "a file for the sysop\r\n"}});
  };
  return s;
}

RunScenario signedCoordinatorInboundScenario() {
  RunScenario s = signing(coordinatorInboundScenario(), kHub, '1');
  s.prepare = [](const std::string& root) {
    prepareBoardFiles(root, hubSettings());
    layKeyPair(root, '1');
    layPolicy(root, "signed");
    layTrustedKey(root, kSeven, fixedPair('7').publicKey);
    layTrustedKey(root, kTwelve, fixedPair('c').publicKey);
    layTrustedKey(root, kTwenty, fixedPair('t').publicKey);
    writeFile(root + "/QRB-NODE.DAT", hubNodeList() + nodeBytes(1, 100, 20, "Node Twenty"));
    writeFile(root + "/QRB-IBBS.IDX", keyBytes("NODE TWELVE") + keyBytes("HUB BOARD"));
    writeFile(root + "/QRB-IBBS.DAT", boardList("Node Twelve", "OldT", 10) + boardList("Hub Board", "H", 10));
    // Node 7's packet with its good signature (filed); node 12's with a signature of other
    // scores (refused into BAD with its signature); node 20's without one yet (waits).
    const std::string seven = boardList("Node Seven", "S", 3), twelve = boardList("Node Twelve", "T", 12, 500);
    writeInOrder({{root + "/inbound/QRI00007.004", seven},
                  {root + "/inbound/QSI00007.004", signatureBy('7', kSeven, "QRI00007.004", seven)},
                  {root + "/inbound/QRI00012.009", twelve},
                  {root + "/inbound/QSI00012.009",
                   signatureBy('c', kTwelve, "QRI00012.009", boardList("Node Twelve", "T", 12, 900))},
                  {root + "/inbound/QRI00020.001", boardList("Node Twenty", "W", 4)}});
  };
  return s;
}

RunScenario signedCoordinatorOutboundScenario() {
  RunScenario s = signing(coordinatorOutboundScenario(), kHub, '1');
  s.prepare = [prepare = s.prepare](const std::string& root) {
    prepare(root);
    layTrustedKey(root, kSeven, fixedPair('7').publicKey);
    layTrustedKey(root, kTwelve, fixedPair('c').publicKey);
  };
  return s;
}

namespace {

void addSignedRuns(std::vector<RunScenario>& scenarios) {
  if (!buildScheme().available()) return;
  for (RunScenario (*signedRun)() : {signedNodeOutboundScenario, signedNodeInboundScenario,
                                     signedCoordinatorInboundScenario, signedCoordinatorOutboundScenario}) {
    scenarios.push_back(signedRun());
  }
}

}  // namespace

std::vector<RunScenario> wholeRunScenarios() {
  std::vector<RunScenario> scenarios = {nodeOutboundScenario(),
                                        nodeOutboundOverLeftoversScenario(),
                                        nodeInboundScenario(),
                                        nodeInboundOverOldHistoryScenario(),
                                        nodeInboundPastAFolderNamedAsTheHistoryScenario(),
                                        coordinatorInboundScenario(),
                                        coordinatorInboundOverOldHistoryScenario(),
                                        coordinatorOutboundScenario()};
  addSignedRuns(scenarios);
  return scenarios;
}

}  // namespace qrb::test
