/*
 * Lays out a league's standings, and on a co-ordinator its boards, as screens of tinted text
 * pieces, with no escape codes or markup of its own. bulletinScreens drives it: topScreen gives
 * the first screen, then boardHead and boardRow build the table, one head for each slice of
 * boards. Both take their widths from boardColumns, so head and rows must gain or lose a column
 * together. Nothing is kept between calls; whether the history's columns appear depends on
 * league.reportDates alone.
 */
#include "view/bulletin_screens.h"

#include <algorithm>

#include "platform/date_text.h"
#include "view/bulletin_text.h"
#include "platform/version.h"

namespace qrb::view {
namespace {

// The top list fills the screen exactly: 5 + 35 + 25 + 11 and three single blanks between them
// make 79, kBulletinWidth. Widening one column means narrowing another.
constexpr size_t kPlaceWidth = 5;
constexpr size_t kPlayerWidth = 35;
constexpr size_t kBoardWidth = 25;
constexpr size_t kScoreWidth = 11;
constexpr size_t kAddressWidth = 20;
constexpr size_t kFiledWidth = 6;
// With the history's columns: a date and its mark of a silent board, and the counts of
// packets missing, refused and stale ("7968/16/0" at the most a history can hold).
constexpr size_t kHealthBoardWidth = 22;
// With the history's columns the board table also comes to 79: 22 + 16 + 11 + 5 + 11 + 9 and five
// blanks. The score column keeps kScoreWidth in both forms.
constexpr size_t kHealthAddressWidth = 16;
constexpr size_t kHealthFiledWidth = 5;
// Holds a ten-character date such as "2026-12-21" and the "*" after it.
constexpr size_t kHeardWidth = 11;
constexpr size_t kTroubleWidth = 9;
// Lines under the heading of a board table screen: its title, rule, column names and dashes.
constexpr size_t kBoardHeadLines = 4;

TextLine line(Tint tint, std::string text) { return {TextPiece{tint, std::move(text)}}; }
// The text holds '=' for a form without line characters; the flag marks the piece as one that may
// be drawn with them instead.
TextLine ruleLine(size_t width) { return {TextPiece{Tint::Rule, std::string(width, '='), true}}; }
// One run of dashes for each column, parted by the same single blank that space() puts between
// cells, so the runs stand under their headings.
TextLine dashes(const std::vector<size_t>& widths) {
  TextLine out;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) out.push_back({Tint::Plain, " "});
    out.push_back({Tint::Rule, std::string(widths[i], '-'), true});
  }
  return out;
}
void space(TextLine& l) { l.push_back({Tint::Plain, " "}); }

TextLine titleLine(const BulletinLeague& league) {
  // Cut before the subtraction below: size_t has no negative values, so a longer title would give
  // a huge indent. A title of 20 characters gets (79 - 20) / 2 = 29 blanks before it.
  std::string title = league.title.substr(0, kBulletinWidth);
  size_t indent = (kBulletinWidth - title.size()) / 2;
  return {TextPiece{Tint::Plain, std::string(indent, ' ')}, TextPiece{Tint::Title, title}};
}

std::vector<TextLine> topScreen(const BulletinLeague& league) {
  std::vector<TextLine> lines;
  lines.push_back(titleLine(league));
  lines.push_back(ruleLine(kBulletinWidth));
  std::string where = (league.coordinator ? "League standings kept by " : "League standings as shown on ") + league.boardName;
  lines.push_back(line(Tint::Note, where.substr(0, kBulletinWidth)));
  lines.push_back({});
  if (league.places.empty()) {
    lines.push_back(line(Tint::Note, "No scores in the league yet."));
  } else {
    TextLine head;
    head.push_back({Tint::Heading, padLeft("Place", kPlaceWidth)});
    space(head);
    head.push_back({Tint::Heading, padRight("Player", kPlayerWidth)});
    space(head);
    head.push_back({Tint::Heading, padRight("Board", kBoardWidth)});
    space(head);
    head.push_back({Tint::Heading, padLeft("Score", kScoreWidth)});
    lines.push_back(head);
    lines.push_back(dashes({kPlaceWidth, kPlayerWidth, kBoardWidth, kScoreWidth}));
    for (const BulletinPlace& p : league.places) {
      TextLine row;
      // The place comes from the record's position in the league list, not from a count of rows:
      // when the second record is empty, the rows read 1, 3 and so on.
      row.push_back({Tint::Place, padLeft(std::to_string(p.place), kPlaceWidth)});
      space(row);
      row.push_back({Tint::Player, padRight(p.player, kPlayerWidth)});
      space(row);
      row.push_back({Tint::Board, padRight(p.board, kBoardWidth)});
      space(row);
      // padLeft cuts at the end, so a number wider than its column would lose its last digits.
      // Keep kScoreWidth wide enough for the largest score.
      row.push_back({Tint::Score, padLeft(std::to_string(p.score), kScoreWidth)});
      lines.push_back(row);
    }
  }
  lines.push_back({});
  if (league.highScore) {
    lines.push_back({TextPiece{Tint::Heading, "All-time high score: "},
                     TextPiece{Tint::Score, std::to_string(league.highScore->score)}});
    lines.push_back({TextPiece{Tint::Plain, "  by "}, TextPiece{Tint::Player, league.highScore->player},
                     TextPiece{Tint::Plain, " of "}, TextPiece{Tint::Board, league.highScore->board}});
  } else {
    lines.push_back(line(Tint::Note, "No all-time high score yet."));
  }
  lines.push_back({});
  lines.push_back(line(Tint::Note, "Made " + madeText(league.made) + " by " + versionText()));
  return lines;
}

// The widths of the board table's columns: narrower with the history's columns, so that
// the lines still fit the screen.
struct BoardColumns {
  size_t board, address, filed;
};
BoardColumns boardColumns(const BulletinLeague& league) {
  if (league.reportDates) return {kHealthBoardWidth, kHealthAddressWidth, kHealthFiledWidth};
  return {kBoardWidth, kAddressWidth, kFiledWidth};
}

// Must return kBoardHeadLines lines, since bulletinScreens works out the rows for a screen from
// that number.
std::vector<TextLine> boardHead(const BulletinLeague& league, bool continued) {
  const BoardColumns c = boardColumns(league);
  std::vector<TextLine> lines;
  std::string title = continued ? "Boards of the league (continued)" : "Boards of the league";
  if (league.reportDates && !continued) {
    // The key to the marks stands on the first board screen only. The title with it takes 72
    // characters besides the number of days, so it fits the line up to seven digits.
    title += " (* silent; M/R/S: missing, refused, stale in " + std::to_string(league.silentDays) + " days)";
  }
  lines.push_back(line(Tint::Title, title.substr(0, kBulletinWidth)));
  lines.push_back(ruleLine(kBulletinWidth));
  TextLine head;
  head.push_back({Tint::Heading, padRight("Board", c.board)});
  space(head);
  head.push_back({Tint::Heading, padRight("Address", c.address)});
  space(head);
  head.push_back({Tint::Heading, padLeft("Best score", kScoreWidth)});
  space(head);
  head.push_back({Tint::Heading, padLeft("Filed", c.filed)});
  // Kept in step with the headings: a column added to head needs its width here too, or the dashes
  // stop short.
  std::vector<size_t> widths{c.board, c.address, kScoreWidth, c.filed};
  if (league.reportDates) {
    space(head);
    head.push_back({Tint::Heading, padRight("Last heard", kHeardWidth)});
    space(head);
    head.push_back({Tint::Heading, padLeft("M/R/S", kTroubleWidth)});
    widths.push_back(kHeardWidth);
    widths.push_back(kTroubleWidth);
  }
  lines.push_back(head);
  lines.push_back(dashes(widths));
  return lines;
}

// When the board was last heard, "*" after it when it is silent.
std::string heardText(const BulletinLeague& league, const BulletinBoard& b) {
  // Tested first because readLeagueBoards gives the own board no health; it would otherwise read
  // "unknown".
  if (b.own) return "this board";
  // A damaged history is replaced by an empty one, whose answers would look like boards never
  // heard. The problem text is therefore tested before the health is used.
  if (!league.reportDatesProblem.empty() || !b.health) return "unknown";
  const std::string heard = b.health->lastHeard ? dateText(*b.health->lastHeard) : "never";
  return b.health->silent ? heard + "*" : heard;
}

// "3/1/0": the packets missing, refused and stale; "-" when there are none.
std::string troubleText(const BulletinLeague& league, const BulletinBoard& b) {
  if (b.own || !league.reportDatesProblem.empty() || !b.health) return "-";
  const BulletinHealth& h = *b.health;
  if (h.missing == 0 && h.refused == 0 && h.stale == 0) return "-";
  return std::to_string(h.missing) + "/" + std::to_string(h.refused) + "/" + std::to_string(h.stale);
}

TextLine boardRow(const BulletinLeague& league, const BulletinBoard& b) {
  const BoardColumns c = boardColumns(league);
  TextLine row;
  row.push_back({Tint::Board, padRight(b.name, c.board)});
  space(row);
  // An empty address marks a block of the league database that no name in the node list claimed.
  row.push_back({b.address.empty() ? Tint::Note : Tint::Plain,
                 padRight(b.address.empty() ? "not in the node list" : b.address, c.address)});
  space(row);
  // "-" means that no score is filed, which differs from a best score of 0.
  row.push_back({Tint::Score, padLeft(b.best ? std::to_string(*b.best) : "-", kScoreWidth)});
  space(row);
  row.push_back({Tint::Plain, padLeft(std::to_string(b.filed), c.filed)});
  if (league.reportDates) {
    space(row);
    // A board without an address has no health either; "-" keeps it apart from a listed board
    // whose dates are "unknown".
    row.push_back({Tint::Note, padRight(b.address.empty() ? "-" : heardText(league, b), kHeardWidth)});
    space(row);
    row.push_back({Tint::Note, padLeft(troubleText(league, b), kTroubleWidth)});
  }
  return row;
}

}  // namespace

std::string madeText(const DateTime& made) { return isoDateText(made) + " " + hourMinuteText(made.hour, made.minute); }

std::string dateText(const DateTime& date) { return isoDateText(date); }

std::string versionText() { return kVersionLine; }

std::vector<std::vector<TextLine>> bulletinScreens(const BulletinLeague& league) {
  std::vector<std::vector<TextLine>> screens;
  screens.push_back(topScreen(league));
  if (league.coordinator) {
    // 23 - 4 = 19 boards to a screen.
    const size_t rowsPerScreen = kScreenLines - kBoardHeadLines;
    if (league.boards.empty()) {
      std::vector<TextLine> screen = boardHead(league, false);
      // Keeps the title and its rule and drops the column names and dashes, as no rows follow.
      screen.resize(2);
      screen.push_back(line(Tint::Note, "No boards in the node list or the league database yet."));
      screens.push_back(screen);
    }
    // With 40 boards, first is 0, 19 and 38, giving screens of 19, 19 and 2 rows. It doesn't run
    // at all for an empty list, which has its screen from above.
    for (size_t first = 0; first < league.boards.size(); first += rowsPerScreen) {
      std::vector<TextLine> screen = boardHead(league, first > 0);
      for (size_t b = first; b < std::min(league.boards.size(), first + rowsPerScreen); ++b) {
        screen.push_back(boardRow(league, league.boards[b]));
      }
      screens.push_back(screen);
    }
  }
  // Adds empty lines so that the next screen starts at a fixed height. resize would also cut a
  // longer screen, so each must stay within kScreenLines; a top list of ten places takes 21.
  for (size_t s = 0; s + 1 < screens.size(); ++s) screens[s].resize(kScreenLines);
  return screens;
}

}  // namespace qrb::view
