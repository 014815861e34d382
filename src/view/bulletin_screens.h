// The layout of the text bulletins: screens of coloured lines, shared by the ANSI and the
// ASCII form.
#pragma once

#include <string>
#include <vector>

#include "view/bulletin_league.h"

namespace qrb::view {

// The role of a piece of text; the ANSI form gives each its colour.
enum class Tint { Plain, Title, Rule, Heading, Place, Player, Board, Score, Note };

struct TextPiece {
  Tint tint = Tint::Plain;
  std::string text;  // code page 437
  bool rule = false;  // a rule line: drawn with line characters where there are any
};
using TextLine = std::vector<TextPiece>;

// Lines are at most this wide, so that no terminal wraps them.
inline constexpr size_t kBulletinWidth = 79;
// A screen of a bulletin is at most this many lines, leaving room for a prompt.
inline constexpr size_t kScreenLines = 23;

// The screens of the bulletin: the top list on the first, the board table of a
// co-ordinator on the ones after it. Every screen but the last is filled to kScreenLines.
std::vector<std::vector<TextLine>> bulletinScreens(const BulletinLeague& league);

// The date and time a bulletin was made, "2026-12-21 04:05".
std::string madeText(const DateTime& made);
// A date alone, "2026-12-21".
std::string dateText(const DateTime& date);

// The version text of the program, "qrb-ibbs 2.0.2".
std::string versionText();

}  // namespace qrb::view
