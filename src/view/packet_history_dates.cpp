#include "view/packet_history_dates.h"

#include "records/packet_history.h"
#include "platform/current_folder.h"
#include "platform/failure.h"
#include "platform/read_only_file.h"
#include "platform/record_file.h"

namespace qrb::view {

PacketHistoryDates PacketHistoryDates::fromBytes(std::string_view bytes, const std::string& shownPath) {
  const PacketHistory history = parsePacketHistory(bytes);
  if (history.damaged && history.damagedEntry == 0) {
    throw BulletinProblem("damaged: " + shownPath + ": not a history of taken packets");
  }
  if (history.damaged) {
    throw BulletinProblem("damaged: " + shownPath + ": entry " + std::to_string(history.damagedEntry) +
                          " is not a taken packet");
  }
  PacketHistoryDates dates;
  for (const TakenPacket& entry : history.entries) {
    // Only the packets the co-ordinator filed are reports of a board.
    if (entry.kind != 'I' || entry.event != kEntryTaken) continue;
    DateTime taken;
    taken.year = entry.year;
    taken.month = entry.month;
    taken.day = entry.day;
    auto [it, added] = dates.newest_.emplace(entry.node, taken);
    if (!added && dayNumber(taken.year, taken.month, taken.day) >
                      dayNumber(it->second.year, it->second.month, it->second.day)) {
      it->second = taken;
    }
  }
  return dates;
}

std::optional<PacketHistoryDates> PacketHistoryDates::load(FileSystem& files) {
  std::optional<std::string> bytes;
  std::string shown = kPacketHistoryName;
  try {
    shown = absoluteHostPath(files.hostPath(kPacketHistoryName));
    bytes = readWholeFile(files, kPacketHistoryName, kMaxBulletinFileBytes);
  } catch (const Failure& failure) {
    throw BulletinProblem(std::string("cannot read the league's files: ") + failure.what());
  }
  if (!bytes || !holdsContent(static_cast<int64_t>(bytes->size()))) return std::nullopt;
  return fromBytes(*bytes, shown);
}

std::optional<DateTime> PacketHistoryDates::lastReport(const NodeRecord& board) const {
  auto it = newest_.find(board.node);
  if (it == newest_.end()) return std::nullopt;
  return it->second;
}

}  // namespace qrb::view
