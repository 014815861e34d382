// Reading a board's files into what its bulletins show.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "records/league_records.h"
#include "records/packet_history.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "view/bulletin_league.h"

namespace qrb::view {

// Why no bulletin can be made: one line naming the file, for example
// "no league list yet: /srv/bbs/game/TOP-IBBS.DAT not found".
class BulletinProblem : public std::runtime_error {
 public:
  explicit BulletinProblem(const std::string& line) : std::runtime_error(line) {}
};

// How the boards sent their packets, from the history of the packets a board took in.
class ReportHistory {
 public:
  virtual ~ReportHistory() = default;
  // How the packets of `board` of `kind` ('I' a board's, 'O' the lists on a node) came
  // in, counted over the `silentDays` days up to `made`.
  virtual BulletinHealth healthOf(const HistoryBoard& board, char kind, DateTime made, int silentDays) const = 0;
};

// The largest file a bulletin reads; the league's own files are far smaller.
inline constexpr size_t kMaxBulletinFileBytes = 64u << 20;

// The ten places and the high score of a league list (TOP-IBBS.DAT). Empty places are
// left out; records after the eleventh are not read. Bytes after the last whole record
// are a BulletinProblem naming `shownPath`.
void readLeagueList(std::string_view bytes, const std::string& shownPath, BulletinLeague& league);

// The boards of a co-ordinator whose own node number is `ownNode`: every node of the
// node list with the block its name owns in the league database, then the blocks whose
// key no node's name gives. Every board of the node list but the own one gets its
// health, from the history when there is one (without one it was never heard).
void readLeagueBoards(std::string_view nodeList, std::string_view index, std::string_view data, int16_t ownNode,
                      const ReportHistory* history, BulletinLeague& league);

// Reads QRB-IBBS.CFG of the current folder, the league list of its game folder and, on
// a co-ordinator, its league files and its history of taken packets when it keeps one.
// A BulletinProblem when the configuration or the list is missing, or a file is damaged;
// with `listNeeded` false (the health report) a missing list is no problem: the league
// then has no places. `silentDays` (at least 1) is the span of the boards' health.
BulletinLeague loadBulletinLeague(FileSystem& files, const std::string& title, DateTime made,
                                  int silentDays = kDefaultSilentDays, bool listNeeded = true);

}  // namespace qrb::view
