// Co-ordinator inbound: files one node packet found by the inbound scan.
#include "run/intake/coordinator_inbound.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "run/intake/inbound_packet.h"
#include "run/intake/inbound_scan.h"
#include "records/score_record.h"
#include "run/league/league_files.h"
#include "records/league_records.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"
#include "run/state/status_screen.h"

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
  noteWrittenInPlace(state, joinPath(state.settings.gameDirectory, kNewsFlagName));
}

// The records of a QRI packet that are filed, and so all that is ever read of it.
constexpr size_t kFiledBytes = static_cast<size_t>(kBlockRecords) * kScoreRecordLength;

// Files the packet `name` of the inbound folder for the matched node, or refuses it
// when one of its records names another board. A missing or empty packet is deleted.
void takePacket(RunState& state, std::string_view name, const std::string& inbound, const NodeRecord& node) {
  FileSystem& files = state.io.files;
  setCheckpoint(state, "ERROR:008");
  // The inbound folder is matched on the host once for the packet's open and deletion;
  // the packet is opened by the very name the listing showed, once: the check, the
  // history and the filing all use what that one open read.
  const std::string path = joinPath(resolvedFolder(files, inbound), name);
  if (takenInThisRun(state, path)) return;  // filed at an earlier node record of that number
  std::optional<FileSystem::Handle> opened = files.openListed(path);
  if (!opened) return;  // gone, or a link, folder, FIFO or socket: passed over
  RecordFile packet(files, *opened, kScoreRecordLength);
  const int64_t length = packet.length();
  if (length < 2) {
    packet.close();
    files.remove(path);
    return;
  }
  showStep(state, kGlobalRow, kBrightWhite, "Sorting");
  setCheckpoint(state, "ERROR:010");
  const std::string records = packet.readBytes(0, kFiledBytes);  // zero bytes beyond its end
  packet.close();

  // Every record the packet holds must carry the node's own name; the places beyond its
  // end are filed as empty records.
  const std::string claimed = nodeListKey(node);
  const int64_t held = std::min<int64_t>(kBlockRecords, (length + kScoreRecordLength - 1) / kScoreRecordLength);
  for (int64_t k = 1; k <= held; ++k) {
    const ScoreRecord record = ScoreRecord::fromBytes(
        std::string_view(records).substr(static_cast<size_t>((k - 1) * kScoreRecordLength), kScoreRecordLength));
    const std::string named = trimRight(upperAscii(record.bbsName).substr(0, kLeagueKeyLength));
    if (named != claimed) {
      refusePacket(state, path, name,
                   "record " + std::to_string(k) + " names BBS " + named + ", not " + claimed + " of node " +
                       addressText(FtnAddress{node.zone, node.net, node.node}));
      return;
    }
  }
  const std::string filed = records.substr(0, static_cast<size_t>(std::min<int64_t>(length, kFiledBytes)));
  if (!enterUnlessStale(state, path, name, 'I', node.node, filed)) return;

  setCheckpoint(state, "ERROR:010");
  setNewsFlag(state);
  showStep(state, kDatabaseRow, kBrightWhite, "Processing");
  const std::string key = upperAscii(ScoreRecord::fromBytes(records.substr(0, kScoreRecordLength)).bbsName);
  fileLeagueRecords(state, key, kNodePacketFiling, records);
  packetTaken(state, path);
}

}  // namespace

std::optional<int16_t> stemNode(std::string_view name) {
  if (name.size() < kPacketStemLength) return std::nullopt;
  const std::string_view stem = name.substr(0, kPacketStemLength);
  // The number's text ends at character 8 and begins at one of characters 3 to 8; each
  // reading is checked by writing the number back.
  for (size_t start = 2; start < kPacketStemLength; ++start) {
    int value = 0;
    auto [end, error] = std::from_chars(stem.data() + start, stem.data() + stem.size(), value);
    if (error != std::errc() || end != stem.data() + stem.size()) continue;
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) continue;
    if (packetStem(static_cast<int16_t>(value)) == stem) return static_cast<int16_t>(value);
  }
  return std::nullopt;
}

void coordinatorInboundPacket(RunState& state, std::string_view listed, size_t position) {
  // The name as the listing spelled it opens the packet; its stem compares upper-cased.
  const std::string_view name = candidateName(listed, position);
  const int16_t ownNode = state.config.int16At(config::node);
  const std::string inbound = state.config.text(config::inboundDirectory);

  showMode(state, " CO-ORDINATOR INBOUND ", 28);
  showStep(state, kGlobalRow, kBrightWhite, "Scanning");
  setCheckpoint(state, "ERROR:007");
  RecordFile nodes(state.io.files, kNodeListName, kNodeRecordLength, Access::Shared);
  const int64_t records = nodes.count();
  RecordReader reader(nodes, records);
  // The name's stem is worked out once; each record then costs a number comparison.
  const std::optional<int16_t> claimed = stemNode(upperAscii(name));
  for (int64_t r = 1; r <= records; ++r) {
    const std::string_view bytes = reader.record(r);
    const int16_t node = NodeRecord::nodeOf(bytes);
    if (node == ownNode) continue;
    if (node != claimed) continue;
    // Every node record that matches takes its turn: a packet filed at the first finds
    // itself gone at the next.
    joinOutsideName(inbound, name);  // a name that would leave the folder is refused here
    takePacket(state, name, inbound, NodeRecord::fromBytes(bytes));
  }
  showStep(state, kDatabaseRow, kYellow, "Completed");
  nodes.close();
  showStep(state, kGlobalRow, kYellow, "Completed");
}

}  // namespace qrb
