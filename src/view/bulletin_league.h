// What a bulletin shows: the board's league list and, on a co-ordinator, its boards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace qrb::view {

// Every text below is code page 437 without control bytes (see bulletinText).

struct BulletinPlace {
  int place = 0;  // 1 to 10
  std::string player;
  std::string board;
  int32_t score = 0;
};

struct BulletinHighScore {
  std::string player;
  std::string board;
  int32_t score = 0;
};

// How a board's packets came in over the last days of the history: when it was last
// heard (a packet of it taken, refused or found stale), and what went wrong.
struct BulletinHealth {
  std::optional<DateTime> lastHeard;  // nothing when it was never heard
  // The last date heard lies after the report's day: a clock ran ahead when it was
  // written. The board counts as heard no later than the report's day.
  bool heardAfterClock = false;
  bool silent = false;                // not heard for the silent days
  int missing = 0;                    // serials found missing in the last silent days, less the late ones
  int refused = 0;                    // packets refused in those days
  int stale = 0;                      // stale copies deleted in those days
  // Of a board that trusts keys (QRB-SIGS.DAT): packets taken without a good signature,
  // and packets refused for their signatures (counted among the refused too), in those days.
  int unsignedPackets = 0;
  int badlySigned = 0;

  // True when the health report names the board.
  bool unwell() const {
    return silent || heardAfterClock || missing != 0 || refused != 0 || stale != 0 || unsignedPackets != 0 ||
           badlySigned != 0;
  }
};

// The days without a packet after which a board is silent, unless set.
inline constexpr int kDefaultSilentDays = 7;

// One board of a co-ordinator's league.
struct BulletinBoard {
  std::string name;
  std::string address;          // zone:net/node; empty for a board the node list no longer holds
  size_t filed = 0;             // records of its block that hold a score
  std::optional<int32_t> best;  // its best filed score
  bool own = false;  // the co-ordinator itself, which files its scores without a packet
  // From the history, of a board the node list holds other than the own one.
  std::optional<BulletinHealth> health;
};

struct BulletinLeague {
  std::string title;
  std::string boardName;  // this board's configured BBS name
  bool coordinator = false;
  std::vector<BulletinPlace> places;  // the filled places, in order
  std::optional<BulletinHighScore> highScore;
  std::vector<BulletinBoard> boards;  // a co-ordinator's boards, in node list order
  bool reportDates = false;           // whether the boards carry the date they last reported
  // Why the dates are unknown (a damaged or unreadable history); empty when they are known.
  std::string reportDatesProblem;
  DateTime made;
  int silentDays = kDefaultSilentDays;  // the days that the health counts cover
  // On a node: the co-ordinator (as "CO-ORDINATOR" and its Route To address) and the
  // health of its lists, when the node keeps a history.
  std::optional<BulletinBoard> coordinatorLists;
};

}  // namespace qrb::view
