// Co-ordinator inbound: files one node packet found by the inbound scan.
#include "run/intake/coordinator_inbound.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "run/intake/inbound_packet.h"
#include "run/intake/left_files.h"
#include "run/intake/packet_intake.h"
#include "records/score_record.h"
#include "records/board_files.h"
#include "records/packet_name.h"
#include "run/league/league_files.h"
#include "records/league_records.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/no_follow_file.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "run/state/activity_log.h"
#include "run/state/required_folder.h"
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

// The news flag's path. Within a scan the game folder is checked and matched at the
// first packet only; the flag's own name is looked up at every open.
std::string newsFlagPath(RunState& state) {
  if (!state.scanFolders) {
    requireFolder(state, BoardFolder::Game);
    return joinPath(state.settings.gameDirectory, kNewsFlagName);
  }
  std::string& host = state.scanFolders->gameHost;
  if (host.empty()) {
    requireFolder(state, BoardFolder::Game);
    host = resolvedFolder(state.io.files, state.settings.gameDirectory);
  }
  return joinPath(host, kNewsFlagName);
}

// Sets the news flag in the game folder, which the game's account may write: never
// through a link put at its name. A flag of the game's account that this one may only
// read is set already when it holds content, and needs no write.
void setNewsFlag(RunState& state) {
  FileSystem& files = state.io.files;
  const std::string path = newsFlagPath(state);
  const FileSystem::NoFollowOpen opened = files.openNoFollow(path, OpenFor::Writing);
  if (opened.found != AtName::File) throw Failure(noFollowReason(files, path, opened.found, OpenFor::Writing));
  RecordFile flag(files, opened.handle, 10);
  if (!opened.writable) {
    const bool set = holdsContent(flag.length());
    flag.close();
    if (!set) throw Failure(systemReason("write", files.hostPath(path), EACCES));
    return;
  }
  flag.write(1, kNewsFlagName);
  flag.close();
  noteWrittenInPlace(state, path);
}

// The records of a QRI packet that are filed, and so all that is ever read of it.
constexpr int64_t kFiledBytes = int64_t{kBlockRecords} * kScoreRecordLength;

// The ten places that are filed: the packet's bytes, zero bytes beyond its end.
std::string filedRecords(std::string_view content) {
  std::string records(content);
  records.resize(static_cast<size_t>(kFiledBytes), '\0');
  return records;
}

// The board of the node records that a packet's records must name: the one that its
// record 1 names, or the first when it names none of them.
const NodeRecord& claimedBoard(const std::vector<NodeRecord>& nodes, std::string_view records) {
  const std::string first =
      trimRight(upperAscii(ScoreRecord::fromBytes(records.substr(0, kScoreRecordLength)).bbsName).substr(0, kLeagueKeyLength));
  for (const NodeRecord& node : nodes) {
    if (nodeListKey(node) == first) return node;
  }
  return nodes.front();
}

// Files a node's packet under the BBS name of its record 1, or refuses it when one of
// its records names another board than the node records of its number (several when
// boards of two nets share a node number: a packet of either is taken).
class NodePacketFiler : public PacketTaker {
 public:
  NodePacketFiler(std::vector<NodeRecord> nodes, std::string_view name) : nodes_(std::move(nodes)), name_(name) {}

  char kind() const override { return 'I'; }
  HistoryBoard board(std::string_view content) const override {
    const NodeRecord& board = claimedBoard(nodes_, filedRecords(content));
    return {board.zone, board.net, board.node};
  }
  Checkpoint openCode() const override { return Checkpoint::NodePacketOpen; }
  void reading(RunState& state) override {
    showStep(state, kGlobalRow, kBrightWhite, "Sorting");
    setCheckpoint(state, Checkpoint::PacketFirstRecord);
  }
  int64_t bytesRead(int64_t length) const override { return std::min(length, kFiledBytes); }

  // Every record the packet holds must carry the one board's name; the places beyond its
  // end are filed as empty records.
  std::optional<std::string> refusal(std::string_view content) const override {
    const std::string records = filedRecords(content);
    const NodeRecord& board = claimedBoard(nodes_, records);
    const std::string claimed = nodeListKey(board);
    const int64_t held = (static_cast<int64_t>(content.size()) + kScoreRecordLength - 1) / kScoreRecordLength;
    for (int64_t k = 1; k <= held; ++k) {
      const ScoreRecord record = ScoreRecord::fromBytes(
          std::string_view(records).substr(static_cast<size_t>((k - 1) * kScoreRecordLength), kScoreRecordLength));
      const std::string named = trimRight(upperAscii(record.bbsName).substr(0, kLeagueKeyLength));
      if (named != claimed) {
        return "record " + std::to_string(k) + " names BBS " + named + ", not " + claimed + " of node " +
               addressText(FtnAddress{board.zone, board.net, board.node});
      }
    }
    return std::nullopt;
  }

  std::optional<AddressParts> signer(std::string_view content) const override {
    const NodeRecord& board = claimedBoard(nodes_, filedRecords(content));
    return AddressParts{board.zone, board.net, board.node};
  }

  std::string sender(std::string_view content) const override {
    const NodeRecord& board = claimedBoard(nodes_, filedRecords(content));
    return nodeListKey(board) + " of " + addressText(FtnAddress{board.zone, board.net, board.node});
  }

  void take(RunState& state, const std::string& content) override {
    const std::string records = filedRecords(content);
    setCheckpoint(state, Checkpoint::PacketFirstRecord);
    setNewsFlag(state);
    showStep(state, kDatabaseRow, kBrightWhite, "Processing");
    const std::string key = upperAscii(ScoreRecord::fromBytes(records.substr(0, kScoreRecordLength)).bbsName);
    fileLeagueRecords(state, key, kNodePacketFiling, records);
    // The records the packet held; the places beyond them were filed empty.
    const int64_t held = (static_cast<int64_t>(content.size()) + kScoreRecordLength - 1) / kScoreRecordLength;
    const NodeRecord& board = claimedBoard(nodes_, records);
    logLine(state, "Filed Inbound File: " + upperAscii(name_) + " - BBS " + trimRight(key) + ", node " +
                       addressText(FtnAddress{board.zone, board.net, board.node}) + ", " +
                       std::to_string(held) + (held == 1 ? " record" : " records"));
  }

 private:
  std::vector<NodeRecord> nodes_;  // at least one, all of one node number
  std::string name_;
};

// A node list up to this size is kept in memory, with its records by node number; a
// longer one is read a chunk at a time for every packet, as any list was before.
constexpr int64_t kKeptNodeListBytes = int64_t{4} << 20;

// The node records a packet of that name may come from: every record of its number,
// unless the number is the co-ordinator's own (none when the name holds no number).
// The node list is read for every packet, as it stands then; the records by number are
// worked out again only when its bytes differ from those of the last read.
std::vector<NodeRecord> sendersOf(RunState& state, std::optional<int16_t> claimed, int16_t ownNode) {
  setCheckpoint(state, Checkpoint::NodeListMatch);
  RecordFile nodes(state.io.files, kNodeListName, kNodeRecordLength, Access::Shared);
  const int64_t records = nodes.count();
  const bool wanted = claimed && *claimed != ownNode;
  if (records * kNodeRecordLength > kKeptNodeListBytes) {
    state.listedNodes.reset();
    std::vector<NodeRecord> senders;
    RecordReader reader(nodes, records);
    for (int64_t r = 1; r <= records; ++r) {
      const std::string_view bytes = reader.record(r);
      if (wanted && NodeRecord::nodeOf(bytes) == *claimed) senders.push_back(NodeRecord::fromBytes(bytes));
    }
    nodes.close();
    return senders;
  }
  std::string bytes = records > 0 ? nodes.readBytes(0, static_cast<size_t>(records * kNodeRecordLength)) : "";
  nodes.close();
  if (!state.listedNodes || state.listedNodes->bytes != bytes) {
    ListedNodes listed{std::move(bytes), {}};
    for (size_t at = 0; at < listed.bytes.size(); at += kNodeRecordLength) {
      const NodeRecord record = NodeRecord::fromBytes(std::string_view(listed.bytes).substr(at, kNodeRecordLength));
      listed.byNumber[record.node].push_back(record);
    }
    state.listedNodes = std::move(listed);
  }
  if (!wanted) return {};
  const auto found = state.listedNodes->byNumber.find(*claimed);
  return found == state.listedNodes->byNumber.end() ? std::vector<NodeRecord>{} : found->second;
}

// True when a packet of that name may be filed: its number is a listed node's, not the
// co-ordinator's own.
bool fromListedNode(RunState& state, std::optional<int16_t> claimed, int16_t ownNode) {
  if (!claimed || *claimed == ownNode) return false;
  return !sendersOf(state, claimed, ownNode).empty();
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
  // The name's stem is worked out once; each record then costs a number comparison.
  const std::optional<int16_t> claimed = stemNode(upperAscii(name));
  // A file of no listed board stays where it is; only the run that first finds it says so.
  if (leftBefore(state, name) && !fromListedNode(state, claimed, ownNode)) {
    noteLeft(state, name);
    return;
  }

  showMode(state, " CO-ORDINATOR INBOUND ", 28);
  showStep(state, kGlobalRow, kBrightWhite, "Scanning");
  // Every node record of that number is a board the packet may come from.
  std::vector<NodeRecord> senders = sendersOf(state, claimed, ownNode);
  const bool fromNode = !senders.empty();
  if (!fromNode) {
    noteLeft(state, name);
  } else {
    const std::string path = inboundPacketPath(state, name);
    NodePacketFiler filer(std::move(senders), name);
    takeListedPacket(state, path, name, filer);
  }
  // A packet name that no node may send stays where it is: the sysop learns why. (A
  // name that holds no node number is no packet and is passed over.)
  if (claimed && !fromNode) {
    const std::string number = std::to_string(*claimed);
    logPacketLeft(state, name,
                  *claimed == ownNode ? "node " + number + " is this co-ordinator's own number"
                                      : "node " + number + " is not in the node list " + kNodeListName);
  }
  showStep(state, kDatabaseRow, kYellow, "Completed");
  showStep(state, kGlobalRow, kYellow, "Completed");
}

}  // namespace qrb
