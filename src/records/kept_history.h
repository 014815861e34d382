// The packet history as a run keeps it between its read and its write: the entries of
// each node, bounded by count and never by date, so that a clock set back or jumped
// ahead drops nothing early and the file's size is bounded by the number of boards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "records/packet_history.h"

namespace qrb {

// The packets taken from one node that are kept: a week of hourly packets (168) with a
// day to spare. It stays far below the 999 serials of a packet name, so a serial that
// comes round again after its wrap is long out of the history when it does.
inline constexpr size_t kTakenPerNode = 192;
// The stale copies and refused packets of one node that are kept beside them.
inline constexpr size_t kEventsPerNode = 16;
// The ranges of serials found missing from one node that are kept, apart from the stale
// and refused ones so that a flood of refused packets cannot make a late packet look
// like a board starting its serials again.
inline constexpr size_t kMissingPerNode = 16;

class KeptHistory {
 public:
  KeptHistory() = default;
  // The entries of a history read, each node's beyond its bounds dropped oldest first.
  explicit KeptHistory(const std::vector<TakenPacket>& entries);

  // The entries of one node and kind, oldest first (empty when there are none).
  const std::vector<TakenPacket>& of(char kind, int16_t node) const;
  // Adds an entry as the newest of its node; the oldest beyond the bounds are dropped.
  void add(const TakenPacket& entry);
  // Removes the entry of that node at `index` of `of(kind, node)`.
  void removeAt(char kind, int16_t node, size_t index);

  // Every entry, the nodes in order of their number, each node's oldest first.
  std::vector<TakenPacket> entries() const;
  // The whole file for them, header included, made without a copy of the entries.
  std::string fileBytes() const;
  // True once an entry was added or removed.
  bool changed() const { return changed_; }

 private:
  void trim(std::vector<TakenPacket>& entries);

  std::map<std::pair<int16_t, char>, std::vector<TakenPacket>> byNode_;
  bool changed_ = false;
};

}  // namespace qrb
