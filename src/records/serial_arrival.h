// What the serial of an arriving packet tells of the packets of its board before it: the
// serials that never arrived, or a late one that came after all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "records/kept_history.h"

namespace qrb {

// Serials that never arrived, `first` to `last` (wrapping 999 to 001), `count` of them.
struct MissingSerials {
  int16_t first = 0;
  int16_t last = 0;
  int count = 0;
};

struct SerialArrival {
  // The packet is one that was counted missing: it is no longer.
  bool late = false;
  // The serials between the newest packet of the board and this one, now counted missing.
  std::optional<MissingSerials> missing;
};

// The serial of a packet name's three digits, 1 to 999; nothing for any other text.
std::optional<int16_t> numericSerial(std::string_view serial);

// Notes in `history` what the arrival of the packet `arrival` (board, kind, serial and
// date set; taken or refused) tells, before the packet's own entry is added:
// - a serial counted missing arrived late: it is taken out of its missing entry;
// - the serial after the newest one of the board (999 is followed by 001) is no news;
// - a serial 2 to 499 ahead of the newest is a gap: the serials between are counted
//   missing, in one missing entry dated as the arrival;
// - any other serial (001, the newest one again, one behind it, one that far ahead) is
//   a board that started its serials again: a reinstalled board or a reset serial file
//   begins at 001, and a gap of 998 packets is more than a league keeps anyway.
// The newest serial is that of the board's newest packet taken or refused that did not
// arrive late. A packet without a numeric serial tells nothing.
SerialArrival noteArrival(KeptHistory& history, const TakenPacket& arrival);

}  // namespace qrb
