/*
 * Holds the packet history in memory as one list for each pair of node and kind, oldest entry
 * first. The constructor sorts a read history into these lists and add appends to one; both then
 * trim, which bounds the three sorts of entry separately. entries and fileBytes walk the map, so
 * its key order becomes the order of the output.
 */
#include "records/kept_history.h"

#include <algorithm>

namespace qrb {
namespace {

// The sorts of entry that are bounded apart: packets taken, stale or refused packets,
// and the serials missing.
int sortOf(const TakenPacket& entry) {
  if (entry.event == kEntryTaken) return 0;
  return entry.event == kEntryMissing ? 2 : 1;
}

// Drops the oldest entries of one sort beyond `most`.
void dropOldest(std::vector<TakenPacket>& entries, int sort, size_t most) {
  size_t count = static_cast<size_t>(
      std::count_if(entries.begin(), entries.end(), [sort](const TakenPacket& e) { return sortOf(e) == sort; }));
  // Going from the front meets the oldest first: with 194 taken entries and a limit of 192, the
  // first two taken ones go and other sorts stay in place.
  for (auto it = entries.begin(); count > most && it != entries.end();) {
    if (sortOf(*it) == sort) {
      it = entries.erase(it);
      --count;
    } else {
      ++it;
    }
  }
}

// Lets KeptHistory::of return a reference that stays valid when a node has no list.
const std::vector<TakenPacket> kNone;

}  // namespace

KeptHistory::KeptHistory(const std::vector<TakenPacket>& entries) {
  for (const TakenPacket& entry : entries) byNode_[{entry.node, entry.kind}].push_back(entry);
  // changed_ stays false even when this trimming drops entries.
  for (auto& [key, kept] : byNode_) trim(kept);
}

const std::vector<TakenPacket>& KeptHistory::of(char kind, int16_t node) const {
  auto it = byNode_.find({node, kind});
  return it == byNode_.end() ? kNone : it->second;
}

void KeptHistory::add(const TakenPacket& entry) {
  std::vector<TakenPacket>& kept = byNode_[{entry.node, entry.kind}];
  kept.push_back(entry);
  trim(kept);
  changed_ = true;
}

void KeptHistory::removeAt(char kind, int16_t node, size_t index) {
  auto it = byNode_.find({node, kind});
  if (it == byNode_.end() || index >= it->second.size()) return;
  // Later entries move down by one, so an index taken earlier from of() no longer fits them.
  it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(index));
  changed_ = true;
}

std::vector<TakenPacket> KeptHistory::entries() const {
  std::vector<TakenPacket> all;
  for (const auto& [key, kept] : byNode_) all.insert(all.end(), kept.begin(), kept.end());
  return all;
}

std::string KeptHistory::fileBytes() const {
  // An empty list yields the header alone, to which the records are then appended.
  std::string bytes = packetHistoryBytes({});
  size_t count = 0;
  for (const auto& [key, kept] : byNode_) count += kept.size();
  bytes.reserve(bytes.size() + count * kPacketHistoryRecordLength);
  for (const auto& [key, kept] : byNode_) {
    for (const TakenPacket& entry : kept) bytes += entry.toBytes();
  }
  return bytes;
}

void KeptHistory::trim(std::vector<TakenPacket>& entries) {
  dropOldest(entries, 0, kTakenPerNode);
  dropOldest(entries, 1, kEventsPerNode);
  dropOldest(entries, 2, kMissingPerNode);
}

}  // namespace qrb
