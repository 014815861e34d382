#include "records/kept_history.h"

#include <array>

namespace qrb {
namespace {

// The sorts of entry that are bounded apart: packets taken, stale or refused packets,
// and the serials missing.
int sortOf(const TakenPacket& entry) {
  if (entry.event == kEntryTaken) return 0;
  return entry.event == kEntryMissing ? 2 : 1;
}

constexpr std::array<size_t, 3> kMostOfSort = {kTakenPerNode, kEventsPerNode, kMissingPerNode};

// Drops the oldest entries of each sort beyond its bound, keeping the order of the rest:
// one pass to count and one to drop, so that a history of a million entries of one
// board is trimmed as fast as one of a hundred.
void trim(std::vector<TakenPacket>& entries) {
  std::array<size_t, 3> excess{};
  for (const TakenPacket& entry : entries) ++excess[static_cast<size_t>(sortOf(entry))];
  bool over = false;
  for (size_t sort = 0; sort < excess.size(); ++sort) {
    excess[sort] = excess[sort] > kMostOfSort[sort] ? excess[sort] - kMostOfSort[sort] : 0;
    over = over || excess[sort] != 0;
  }
  if (!over) return;
  size_t kept = 0;
  for (TakenPacket& entry : entries) {
    size_t& drop = excess[static_cast<size_t>(sortOf(entry))];
    if (drop != 0) {
      --drop;
      continue;
    }
    entries[kept++] = entry;
  }
  entries.resize(kept);
}

// Lets KeptHistory::of return a reference that stays valid when a node has no list.
const std::vector<TakenPacket> kNone;

}  // namespace

KeptHistory::KeptHistory(const std::vector<TakenPacket>& entries) {
  for (const TakenPacket& entry : entries) byBoard_[{entry.board(), entry.kind}].push_back(entry);
  for (auto& [key, kept] : byBoard_) trim(kept);
}

const std::vector<TakenPacket>& KeptHistory::of(char kind, const HistoryBoard& board) const {
  auto it = byBoard_.find({board, kind});
  return it == byBoard_.end() ? kNone : it->second;
}

void KeptHistory::add(const TakenPacket& entry) {
  std::vector<TakenPacket>& kept = byBoard_[{entry.board(), entry.kind}];
  kept.push_back(entry);
  trim(kept);
  changed_ = true;
}

void KeptHistory::removeAt(char kind, const HistoryBoard& board, size_t index) {
  auto it = byBoard_.find({board, kind});
  if (it == byBoard_.end() || index >= it->second.size()) return;
  it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(index));
  changed_ = true;
}

size_t KeptHistory::dateNoLaterThan(const TakenPacket& now) {
  const int64_t latest = now.minuteOf();
  size_t redated = 0;
  for (auto& [key, kept] : byBoard_) {
    for (TakenPacket& entry : kept) {
      if (entry.minuteOf() <= latest) continue;
      entry.year = now.year;
      entry.month = now.month;
      entry.day = now.day;
      entry.hour = now.hour;
      entry.minute = now.minute;
      ++redated;
    }
  }
  if (redated != 0) changed_ = true;
  return redated;
}

std::vector<TakenPacket> KeptHistory::entries() const {
  std::vector<TakenPacket> all;
  for (const auto& [key, kept] : byBoard_) all.insert(all.end(), kept.begin(), kept.end());
  return all;
}

std::string KeptHistory::fileBytes() const {
  std::string bytes = packetHistoryBytes({});
  size_t count = 0;
  for (const auto& [key, kept] : byBoard_) count += kept.size();
  bytes.reserve(bytes.size() + count * kPacketHistoryRecordLength);
  for (const auto& [key, kept] : byBoard_) {
    for (const TakenPacket& entry : kept) bytes += entry.toBytes();
  }
  return bytes;
}

}  // namespace qrb
