// Co-ordinator inbound: files one node packet found by the inbound scan.
#include "hub/coordinator_inbound.h"

#include "exchange/inbound_scan.h"
#include "exchange/score_record.h"
#include "hub/league_files.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "shell/report.h"
#include "shell/run_state.h"

namespace qrb {
namespace {

constexpr size_t kPacketStemLength = 8;  // prefix and node number

// The name a node's packet carries up to its point: "QRI" and the node number.
std::string packetStem(int16_t node) {
  return writeNodeIntoName("QRI00000.000", node).substr(0, kPacketStemLength);
}

// A node files under its own board's name only: the key inside the packet must be the
// node-list name of the node that the packet name claims.
std::string nodeListKey(const NodeRecord& node) {
  return trimRight(upperAscii(node.bbsName).substr(0, kLeagueKeyLength));
}

void setNewsFlag(RunState& state) {
  RecordFile flag(state.io.files, joinPath(state.settings.gameDirectory, kNewsFlagName), 10, Access::Shared);
  flag.write(1, kNewsFlagName);
  flag.close();
}

// Files the packet at `path` for the matched node, or refuses it when the packet names
// another board. A missing or empty packet is deleted.
void takePacket(RunState& state, std::string_view name, const std::string& path, const NodeRecord& node) {
  FileSystem& files = state.io.files;
  setCheckpoint(state, "ERROR:008");
  RecordFile packet(files, path, kScoreRecordLength, Access::Default);
  if (packet.length() < 2) {
    packet.close();
    files.remove(path);
    return;
  }
  showStep(state, kGlobalRow, kBrightWhite, "Sorting");
  setCheckpoint(state, "ERROR:010");
  const std::string key = upperAscii(ScoreRecord::fromBytes(packet.read(1)).bbsName);
  packet.close();

  const std::string claimed = nodeListKey(node);
  if (trimRight(key) != claimed) {
    logLine(state, "Refused Inbound File: " + std::string(name) + " - BBS name " + trimRight(key) + " is not " +
                       claimed + " of node " + addressText(FtnAddress{node.zone, node.net, node.node}));
    return;
  }
  setNewsFlag(state);
  showStep(state, kDatabaseRow, kBrightWhite, "Processing");
  fileLeagueBlock(state, key, kNodePacketFiling, path);
  files.remove(path);
}

}  // namespace

void coordinatorInboundPacket(RunState& state, std::string_view u, size_t p) {
  const std::string_view name = candidateName(u, p);
  const int16_t ownNode = state.config.int16At(config::node);
  const std::string inbound = state.config.text(config::inboundDirectory);

  showMode(state, " CO-ORDINATOR INBOUND ", 28);
  showStep(state, kGlobalRow, kBrightWhite, "Scanning");
  setCheckpoint(state, "ERROR:007");
  RecordFile nodes(state.io.files, kNodeListName, kNodeRecordLength, Access::Shared);
  const int64_t records = nodes.count();
  for (int64_t r = 1; r <= records; ++r) {
    NodeRecord node = NodeRecord::fromBytes(nodes.read(r));
    if (node.node == ownNode) continue;
    if (name.size() < kPacketStemLength || name.substr(0, kPacketStemLength) != packetStem(node.node)) continue;
    // Every node record that matches takes its turn: a packet filed at the first finds
    // itself gone at the next.
    takePacket(state, name, joinOutsideName(inbound, name), node);
  }
  showStep(state, kDatabaseRow, kYellow, "Completed");
  nodes.close();
  showStep(state, kGlobalRow, kYellow, "Completed");
}

}  // namespace qrb
