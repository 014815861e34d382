#include "view/packet_history_dates.h"

#include "records/history_boards.h"
#include "records/packet_history.h"
#include "platform/current_folder.h"
#include "platform/failure.h"
#include "platform/read_only_file.h"
#include "platform/record_file.h"

namespace qrb::view {

PacketHistoryDates PacketHistoryDates::fromBytes(std::string_view bytes, const std::string& shownPath,
                                                 std::string_view nodeList, const HistoryBoard& own) {
  PacketHistory history = parsePacketHistory(bytes);
  if (history.damaged && history.damagedEntry == 0) {
    throw BulletinProblem("damaged: " + shownPath + ": not a history of taken packets");
  }
  if (history.damaged) {
    throw BulletinProblem("damaged: " + shownPath + ": entry " + std::to_string(history.damagedEntry) +
                          " is not a taken packet");
  }
  placeOnBoards(history, nodeList, own);
  PacketHistoryDates dates;
  for (const TakenPacket& entry : history.entries) {
    dates.entries_[{entry.board(), entry.kind}].push_back(entry);
  }
  return dates;
}

std::optional<PacketHistoryDates> PacketHistoryDates::load(FileSystem& files, std::string_view nodeList,
                                                           const HistoryBoard& own) {
  std::optional<std::string> bytes;
  std::string shown = kPacketHistoryName;
  try {
    shown = absoluteHostPath(files.hostPath(kPacketHistoryName));
    bytes = readWholeFile(files, kPacketHistoryName, kMaxBulletinFileBytes);
  } catch (const Failure& failure) {
    throw BulletinProblem(std::string("cannot read the league's files: ") + failure.what());
  }
  std::optional<std::string> tally;
  try {
    tally = readWholeFile(files, kSignatureTallyName, kMaxBulletinFileBytes, LinkAtName::Refused);
  } catch (const Failure&) {
    tally.reset();  // it only feeds the report: a file that cannot be read counts nothing
  }
  if (!bytes || !holdsContent(static_cast<int64_t>(bytes->size()))) return std::nullopt;
  PacketHistoryDates dates = fromBytes(*bytes, shown, nodeList, own);
  if (tally) dates.setSignatureTally(tallyFromBytes(*tally).value_or(std::vector<TallyEntry>{}));
  return dates;
}

BulletinHealth PacketHistoryDates::healthOf(const HistoryBoard& board, char kind, DateTime made,
                                            int silentDays) const {
  BulletinHealth health;
  const int64_t today = dayNumber(made.year, made.month, made.day);
  auto it = entries_.find({board, kind});
  std::optional<int64_t> heard;
  if (it != entries_.end()) {
    for (const TakenPacket& entry : it->second) {
      // The serials between a node's lists are no lost lists (the co-ordinator numbers
      // all its lists from one counter): a history written before knew no better.
      if (entry.event == kEntryMissing && entry.kind == 'O') continue;
      const int64_t day = dayNumber(entry.year, entry.month, entry.day);
      if (entry.event != kEntryMissing && (!heard || day > *heard)) {
        heard = day;
        health.lastHeard = DateTime{entry.year, entry.month, entry.day};
      }
      // The days counted are today and the silentDays - 1 before it; a date ahead of
      // today counts as today.
      if (today - day >= silentDays) continue;
      if (entry.event == kEntryMissing) health.missing += entry.count;
      if (entry.event == kEntryRefused) ++health.refused;
      if (entry.event == kEntryStale) ++health.stale;
    }
  }
  for (const TallyEntry& entry : tally_) {
    if (entry.kind != kind || HistoryBoard{entry.zone, entry.net, entry.node} != board) continue;
    if (today - dayNumber(entry.year, entry.month, entry.day) >= silentDays) continue;
    if (entry.event == kTallyUnsigned) ++health.unsignedPackets;
    if (entry.event == kTallyBadSignature) ++health.badlySigned;
  }
  // A date after today is no proof of life, as a clock that ran ahead wrote it: the
  // board counts as heard today at the latest, and the report names the date.
  health.heardAfterClock = heard && *heard > today;
  health.silent = !heard || (!health.heardAfterClock && today - *heard >= silentDays);
  return health;
}

}  // namespace qrb::view
