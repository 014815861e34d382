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

// One board of a co-ordinator's league.
struct BulletinBoard {
  std::string name;
  std::string address;          // zone:net/node; empty for a board the node list no longer holds
  size_t filed = 0;             // records of its block that hold a score
  std::optional<int32_t> best;  // its best filed score
  std::optional<DateTime> lastReported;
  bool own = false;  // the co-ordinator itself, which files its scores without a packet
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
};

}  // namespace qrb::view
