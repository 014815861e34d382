/*
 * Makes one pass over the node list to build a lookup by node number, then one over the history to
 * copy the entries that stay, in their old order. The version is left as it was, so a second call
 * would work through the entries again.
 */
#include "records/history_boards.h"

#include <map>

#include "records/league_records.h"

namespace qrb {

HistoryBoard configuredBoard(const ConfigRecord& config) {
  return {config.int16At(config::zone), config.int16At(config::net), config.int16At(config::node)};
}

void placeOnBoards(PacketHistory& history, std::string_view nodeList, const HistoryBoard& own) {
  if (history.version >= kPacketHistoryVersion) return;
  // The first board of each node number, read once: a history may hold a million entries.
  std::map<int16_t, HistoryBoard> firstBoard;
  for (size_t at = 0; at + kNodeRecordLength <= nodeList.size(); at += kNodeRecordLength) {
    const NodeRecord record = NodeRecord::fromBytes(nodeList.substr(at, kNodeRecordLength));
    if (record.node == own.node) continue;
    // An existing key is left alone, so with 1:10/5 listed before 1:20/5 the number 5 stands for
    // 1:10/5.
    firstBoard.emplace(record.node, HistoryBoard{record.zone, record.net, record.node});
  }
  std::vector<TakenPacket> placed;
  placed.reserve(history.entries.size());
  for (TakenPacket entry : history.entries) {
    if (entry.kind == 'O') {
      if (entry.event == kEntryMissing) continue;
      entry.count = 0;
      entry.setBoard(own);
    } else if (auto it = firstBoard.find(entry.node); it != firstBoard.end()) {
      entry.setBoard(it->second);
    }
    placed.push_back(entry);
  }
  history.entries = std::move(placed);
}

}  // namespace qrb
