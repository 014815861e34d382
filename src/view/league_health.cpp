/*
 * Picks the boards of a league that need attention and reports them as lines of text or as JSON.
 * unwellBoards makes the choice, and healthLine and healthJson read the health record it has
 * checked for. Ages are counted up to league.made, the date of the report, not the current time.
 */
#include "view/league_health.h"

#include "platform/cp437.h"
#include "records/packet_history.h"
#include "view/bulletin_screens.h"

namespace qrb::view {
namespace {

std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// From 2026-12-12 to a report made on 2026-12-21 this is 9. It is negative when day lies after
// made.
int64_t daysSince(const DateTime& day, const DateTime& made) {
  return dayNumber(made.year, made.month, made.day) - dayNumber(day.year, day.month, day.day);
}

std::string silenceText(const BulletinHealth& health, const DateTime& made) {
  if (!health.lastHeard) return "never heard";
  // Tested before the day count, which could come out negative for such a date.
  if (health.heardAfterClock) return "last heard dated " + dateText(*health.lastHeard) + ", after this host's clock";
  return "not heard for " + counted(static_cast<int>(daysSince(*health.lastHeard, made)), "day", "days") +
         ", last heard " + dateText(*health.lastHeard);
}

// "3 packets missing, 1 refused, 2 stale, 4 unsigned, 1 badly signed": the counts that
// are not 0, the first naming the packets.
std::string troubleText(const BulletinHealth& health) {
  std::string text;
  for (auto [count, what] : {std::pair{health.missing, "missing"}, std::pair{health.refused, "refused"},
                             std::pair{health.stale, "stale"}, std::pair{health.unsignedPackets, "unsigned"},
                             std::pair{health.badlySigned, "badly signed"}}) {
    if (count == 0) continue;
    // The trailing blank in "packet " separates it from the word added next. With 0 missing, 1
    // refused and 2 stale the text is "1 packet refused, 2 stale".
    text += text.empty() ? counted(count, "packet ", "packets ") + what : ", " + std::to_string(count) + " " + what;
  }
  return text;
}

JsonValue dateValue(const std::optional<DateTime>& day) { return day ? JsonValue(dateText(*day)) : JsonValue(); }

}  // namespace

// The pointers lead into league, which must outlive the result and keep its boards in place. The
// co-ordinator's lists come last.
std::vector<const BulletinBoard*> unwellBoards(const BulletinLeague& league) {
  std::vector<const BulletinBoard*> boards;
  for (const BulletinBoard& board : league.boards) {
    if (board.health && board.health->unwell()) boards.push_back(&board);
  }
  if (league.coordinatorLists && league.coordinatorLists->health && league.coordinatorLists->health->unwell()) {
    boards.push_back(&*league.coordinatorLists);
  }
  return boards;
}

std::string healthLine(const BulletinLeague& league, const BulletinBoard& board) {
  // Requires a board with health set, as those from unwellBoards have; there is no check here.
  const BulletinHealth& health = *board.health;
  std::string line = board.name + " of " + board.address + ": ";
  // A board named for its packets alone gets no part about when it was heard, and then no "; "
  // either.
  const bool dated = health.silent || health.heardAfterClock;
  if (dated) line += silenceText(health, league.made);
  const std::string trouble = troubleText(health);
  if (!trouble.empty()) {
    if (dated) line += "; ";
    line += trouble + " in the last " + counted(league.silentDays, "day", "days");
  }
  return line;
}

JsonValue healthJson(const BulletinLeague& league) {
  JsonValue boards = JsonValue::array();
  for (const BulletinBoard* board : unwellBoards(league)) {
    const BulletinHealth& health = *board->health;
    JsonValue row = JsonValue::object();
    // The name is held in code page 437, and jsonString would replace its bytes that are not UTF-8
    // with U+FFFD. healthLine leaves it unconverted.
    row.set("board", cp437ToUtf8(board->name));
    row.set("address", board->address);
    row.set("lastHeard", dateValue(health.lastHeard));
    row.set("heardAfterClock", health.heardAfterClock);
    row.set("silent", health.silent);
    row.set("missing", health.missing);
    row.set("refused", health.refused);
    row.set("stale", health.stale);
    row.set("unsigned", health.unsignedPackets);
    row.set("badlySigned", health.badlySigned);
    boards.push(std::move(row));
  }
  // With no unwell board the report is still complete, with "boards" as an empty array.
  JsonValue report = JsonValue::object();
  report.set("date", dateText(league.made));
  report.set("silentDays", league.silentDays);
  report.set("boards", std::move(boards));
  return report;
}

}  // namespace qrb::view
