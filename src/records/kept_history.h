// The packet history as a run keeps it between its read and its write: the entries of
// each board, bounded by count and never by date, so that a clock set back or jumped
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

// The packets taken from one board that are kept: a week of hourly packets (168) with a
// day to spare. It stays far below the 999 serials of a packet name, so a serial that
// comes round again after its wrap is long out of the history when it does.
inline constexpr size_t kTakenPerNode = 192;
// The stale copies and refused packets of one board that are kept beside them.
inline constexpr size_t kEventsPerNode = 16;
// The ranges of serials found missing from one board that are kept, apart from the stale
// and refused ones so that a flood of refused packets cannot make a late packet look
// like a board starting its serials again.
inline constexpr size_t kMissingPerNode = 16;

class KeptHistory {
 public:
  KeptHistory() = default;
  // The entries of a history read, each board's beyond its bounds dropped oldest first,
  // in one pass over them however many there are.
  explicit KeptHistory(const std::vector<TakenPacket>& entries);

  // The entries of one board and kind, oldest first (empty when there are none).
  const std::vector<TakenPacket>& of(char kind, const HistoryBoard& board) const;
  // Adds an entry as the newest of its board; the oldest beyond the bounds are dropped.
  void add(const TakenPacket& entry);
  // Removes the entry of that board at `index` of `of(kind, board)`.
  void removeAt(char kind, const HistoryBoard& board, size_t index);
  // Dates every entry dated after `now` (a clock that ran ahead when it was written) as
  // `now`, and returns how many there were: a date to come is no proof that a board was
  // heard, and left as it stands it would hide the board's silence until that date.
  size_t dateNoLaterThan(const TakenPacket& now);

  // Every entry, the boards in order of zone, net and node, each board's oldest first.
  std::vector<TakenPacket> entries() const;
  // The whole file for them, header included, made without a copy of the entries.
  std::string fileBytes() const;
  // True once an entry was added, removed or dated anew.
  bool changed() const { return changed_; }

 private:
  struct Key {
    HistoryBoard board;
    char kind = 'I';
    auto operator<=>(const Key&) const = default;
  };

  std::map<Key, std::vector<TakenPacket>> byBoard_;
  bool changed_ = false;
};

}  // namespace qrb
