/*
 * Builds the league's web page as one string, from the head with its inline style down to the
 * footer. The section functions each append their finished markup to the same string, so the order
 * of the calls in htmlBulletin is the order on the page. League texts pass through htmlText on
 * their way in, while numbers and fixed words are added as they are. The chart is inline SVG drawn
 * from the same places as the top table, and the table of boards appears for a co-ordinator alone.
 */
#include "view/bulletin_html.h"

#include <algorithm>
#include <cstdio>

#include "platform/date_text.h"
#include "view/bulletin_screens.h"
#include "view/bulletin_text.h"

namespace qrb::view {
namespace {

// The chart's own units: the bars start at the left edge, the score stands after the
// bar, and the longest bar leaves room for the widest score.
constexpr double kChartWidth = 320;
// A full bar ends at 230 and its score starts 6 units later, at 236, which leaves 84 of the 320
// units for the digits.
constexpr double kFullBar = 230;
// Within a row the name's baseline is at 13 and the bar runs from 18 to 32, so 6 units stay free
// before the next row. The offsets in chart() depend on this height.
constexpr int kRowHeight = 38;

// The colours are variables, so the dark scheme only redefines them and the chart follows through
// its classes. With the fixed table layout the column widths come from the col elements, so the
// class names here must match those written in the colgroups.
const char* kStyle = R"(
:root { color-scheme: light dark; --bg: #fdfcf7; --fg: #1c1b18; --muted: #5b5850; --line: #d6d2c4;
  --head: #efe9d6; --bar: #2b6cb0; --accent: #8a4b00; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #15171c; --fg: #e8e6df; --muted: #a9a59a; --line: #3a3d45; --head: #23262d;
    --bar: #63a4ff; --accent: #f0b35a; }
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body { margin: 0; background: var(--bg); color: var(--fg);
  font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; }
main { max-width: 60rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.6rem; margin: 0.2rem 0; overflow-wrap: anywhere; }
h2 { font-size: 1.2rem; margin: 1.6rem 0 0.5rem; }
p { margin: 0.4rem 0; overflow-wrap: anywhere; }
.where, footer { color: var(--muted); }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
th, td { padding: 0.3rem 0.4rem; border-bottom: 1px solid var(--line); text-align: left;
  vertical-align: top; overflow-wrap: anywhere; word-break: break-word; }
thead th { background: var(--head); }
.num { text-align: right; font-variant-numeric: tabular-nums; }
.top col.place { width: 4.6rem; } .top col.score { width: 7rem; }
.boards col.address { width: 8rem; } .boards col.best { width: 6.5rem; } .boards col.filed { width: 4rem; }
.boards col.reported { width: 6.5rem; }
.boards .health { color: var(--accent); }
.boards tr.silent td:first-child { font-style: italic; }
.high { font-size: 1.05rem; }
.high strong { color: var(--accent); }
figure { margin: 1rem 0; max-width: 28rem; }
svg { display: block; width: 100%; height: auto; }
svg .bar { fill: var(--bar); }
svg text { fill: var(--fg); font: 13px system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; }
figcaption { color: var(--muted); font-size: 0.9rem; }
footer { margin-top: 2rem; font-size: 0.9rem; }
@media (max-width: 30rem) {
  main { padding: 0.6rem; }
  body { font-size: 15px; }
  th, td { padding: 0.25rem 0.2rem; }
  .top col.place { width: 3.3rem; } .top col.score { width: 4.6rem; }
  thead th { font-size: 0.9em; }
  .boards { font-size: 13px; }
  .boards col.address { width: 5.2rem; } .boards col.best { width: 4.2rem; } .boards col.filed { width: 2.8rem; }
  .boards col.reported { width: 5.4rem; }
}
)";

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The datetime attribute of the footer's time element takes this form: date, "T", time of day,
// with no zone stated.
std::string isoTime(const DateTime& t) { return isoDateText(t) + "T" + timeOfDayText(t); }

void topTable(std::string& out, const BulletinLeague& league) {
  out += "<h2>Top ten</h2>\n";
  if (league.places.empty()) {
    out += "<p class=\"empty\">No scores in the league yet.</p>\n";
    return;
  }
  out += "<table class=\"top\">\n<colgroup><col class=\"place\"><col><col><col class=\"score\"></colgroup>\n";
  out += "<thead><tr><th scope=\"col\" class=\"num\">Place</th><th scope=\"col\">Player</th>"
         "<th scope=\"col\">Board</th><th scope=\"col\" class=\"num\">Score</th></tr></thead>\n<tbody>\n";
  for (const BulletinPlace& p : league.places) {
    out += "<tr><td class=\"num\">" + std::to_string(p.place) + "</td><td>" + htmlText(p.player) + "</td><td>" +
           htmlText(p.board) + "</td><td class=\"num\">" + std::to_string(p.score) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void highScore(std::string& out, const BulletinLeague& league) {
  if (league.highScore) {
    out += "<p class=\"high\">All-time high score: <strong>" + std::to_string(league.highScore->score) + "</strong> by " +
           htmlText(league.highScore->player) + " of " + htmlText(league.highScore->board) + "</p>\n";
  } else {
    out += "<p class=\"high\">No all-time high score yet.</p>\n";
  }
}

void chart(std::string& out, const BulletinLeague& league) {
  // Without places the height would be 0, and an SVG with an empty view box draws nothing.
  if (league.places.empty()) return;
  int32_t top = 0;
  // The best score is searched for rather than taken from the first place, so no bar can pass
  // kFullBar whatever the order of the list. Starting from 0 keeps top at 0 when no score is
  // positive, and barWidth then gives 0 for every row.
  for (const BulletinPlace& p : league.places) top = std::max(top, p.score);
  const int height = kRowHeight * static_cast<int>(league.places.size());
  // The label refers to the id of the figcaption below, so the two must change together. Ten
  // places give a view box of 320.0 by 380, and the last bar ends at 342 + 32 = 374.
  out += "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(kChartWidth) + " " +
         std::to_string(height) + "\" role=\"img\" aria-labelledby=\"chart-caption\">\n";
  for (size_t i = 0; i < league.places.size(); ++i) {
    const BulletinPlace& p = league.places[i];
    const int y = kRowHeight * static_cast<int>(i);
    const double width = barWidth(p.score, top, kFullBar);
    out += "<g class=\"row\" data-place=\"" + std::to_string(p.place) + "\" data-score=\"" + std::to_string(p.score) +
           "\">";
    out += "<text x=\"0\" y=\"" + std::to_string(y + 13) + "\">" + std::to_string(p.place) + ". " +
           htmlText(p.player) + "</text>";
    out += "<rect class=\"bar\" x=\"0\" y=\"" + std::to_string(y + 18) + "\" width=\"" + number(width) +
           "\" height=\"14\" rx=\"2\"/>";
    // The score follows its own bar, not a fixed column: a bar of 57.5 units puts it at 63.5, and
    // a bar of 0 at 6.0.
    out += "<text x=\"" + number(width + 6) + "\" y=\"" + std::to_string(y + 30) + "\">" + std::to_string(p.score) +
           "</text></g>\n";
  }
  out += "</svg>\n<figcaption id=\"chart-caption\">The scores of the top ten, each bar in proportion to its score."
         "</figcaption>\n</figure>\n";
}

// The last-heard cell: the date (or "never"), then what went wrong in the silent days.
std::string heardCell(const BulletinLeague& league, const BulletinBoard& b) {
  // The order of these tests matters. The own board keeps its label even when the dates are
  // unknown, and a problem with the dates hides whatever health a board carries. "-" means that
  // there is no health at all, "never" that there is health but no date.
  if (b.own) return "this board";
  if (!league.reportDatesProblem.empty()) return "unknown";
  if (!b.health) return "-";
  const BulletinHealth& h = *b.health;
  std::string cell = h.lastHeard ? dateText(*h.lastHeard) : "never";
  std::string notes;
  // Puts the comma before every note but the first, so a silent board with 2 missing and 1 stale
  // reads "silent, 2 missing, 1 stale".
  auto note = [&notes](const std::string& text) { notes += (notes.empty() ? "" : ", ") + text; };
  if (h.silent) note("silent");
  if (h.missing != 0) note(std::to_string(h.missing) + " missing");
  if (h.refused != 0) note(std::to_string(h.refused) + " refused");
  if (h.stale != 0) note(std::to_string(h.stale) + " stale");
  // The cell holds markup from here on, so boardTable must add it without htmlText, which would
  // show the tags as text.
  if (!notes.empty()) cell += "<br><small class=\"health\">" + notes + "</small>";
  return cell;
}

void boardTable(std::string& out, const BulletinLeague& league) {
  out += "<h2>Boards of the league</h2>\n";
  if (league.boards.empty()) {
    out += "<p class=\"empty\">No boards in the node list or the league database yet.</p>\n";
    return;
  }
  if (league.reportDates) {
    out += "<p class=\"where\">Packets missing in transit, refused and stale are those of the last " +
           std::to_string(league.silentDays) + " days; a board not heard for as long is silent.</p>\n";
  }
  out += "<table class=\"boards\">\n<colgroup><col><col class=\"address\"><col class=\"best\"><col class=\"filed\">";
  // The col, the heading and the cell of this column hang on the same flag in three places. They
  // must agree, or the rows and the header would differ in their number of columns.
  if (league.reportDates) out += "<col class=\"reported\">";
  out += "</colgroup>\n<thead><tr><th scope=\"col\">Board</th><th scope=\"col\">Address</th>"
         "<th scope=\"col\" class=\"num\">Best score</th><th scope=\"col\" class=\"num\">Filed</th>";
  if (league.reportDates) out += "<th scope=\"col\">Last heard</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (const BulletinBoard& b : league.boards) {
    // The row is marked silent only when the last-heard column is shown and its dates are known,
    // so the style never contradicts a cell that says "unknown".
    const bool silent = league.reportDates && b.health && b.health->silent && league.reportDatesProblem.empty();
    // The first operand is made a std::string because two character pointers cannot be joined with
    // +.
    out += std::string(silent ? "<tr class=\"silent\">" : "<tr>") + "<td>" + htmlText(b.name) + "</td><td>" +
           (b.address.empty() ? "not in the node list" : htmlText(b.address)) + "</td><td class=\"num\">" +
           (b.best ? std::to_string(*b.best) : "-") + "</td><td class=\"num\">" + std::to_string(b.filed) + "</td>";
    if (league.reportDates) out += "<td>" + heardCell(league, b) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

double barWidth(int32_t score, int32_t top, double full) {
  // A top of 0 would divide by zero, and a negative score would give a negative width, which SVG
  // does not allow. Otherwise the share is taken in floating point: 500 of a top of 2000 with 230
  // units gives 57.5.
  if (score <= 0 || top <= 0) return 0;
  return full * static_cast<double>(score) / static_cast<double>(top);
}

std::string htmlBulletin(const BulletinLeague& league) {
  const std::string title = htmlText(league.title);
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // The policy blocks every kind of load and script and makes an exception for inline style, which
  // the style element below needs. An image, web font or script added to the page would not work
  // until this line allowed it.
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  out += "<meta name=\"generator\" content=\"" + versionText() + "\">\n";
  out += "<title>" + title + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n<main>\n";
  out += "<h1>" + title + "</h1>\n";
  out += std::string("<p class=\"where\">") + (league.coordinator ? "League standings kept by " : "League standings as shown on ") +
         htmlText(league.boardName) + "</p>\n";
  topTable(out, league);
  highScore(out, league);
  chart(out, league);
  if (league.coordinator) boardTable(out, league);
  out += "<footer>Made <time datetime=\"" + isoTime(league.made) + "\">" + madeText(league.made) + "</time> by " +
         versionText() + "</footer>\n";
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace qrb::view
