#include "view/bulletin_ansi.h"

#include "view/bulletin_screens.h"
#include "view/sauce_record.h"

namespace qrb::view {
namespace {

constexpr const char* kReset = "\x1b[0m";

// The colours of the game's screen, on black.
const char* colourOf(Tint tint) {
  switch (tint) {
    case Tint::Title: return "\x1b[0;1;33m";    // yellow
    case Tint::Rule: return "\x1b[0;34m";       // blue
    case Tint::Heading: return "\x1b[0;1;37m";  // bright white
    case Tint::Place: return "\x1b[0;36m";      // cyan
    case Tint::Player: return "\x1b[0;1;32m";   // light green
    case Tint::Board: return "\x1b[0;32m";      // green
    case Tint::Score: return "\x1b[0;1;33m";    // yellow
    case Tint::Note: return "\x1b[0;37m";       // light grey
    case Tint::Plain: break;
  }
  return "\x1b[0;37m";
}

// A rule of '=' or '-' in the line characters of code page 437.
std::string drawnRule(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '=') c = static_cast<char>(0xCD);
    if (c == '-') c = static_cast<char>(0xC4);
  }
  return out;
}

}  // namespace

std::string ansiBulletin(const BulletinLeague& league) {
  std::string art;
  size_t lines = 0;
  for (const auto& screen : bulletinScreens(league)) {
    for (const TextLine& line : screen) {
      for (const TextPiece& piece : line) {
        art += colourOf(piece.tint);
        art += piece.rule ? drawnRule(piece.text) : piece.text;
      }
      if (!line.empty()) art += kReset;
      art += "\r\n";
      ++lines;
    }
  }
  art += kReset;

  SauceFields sauce;
  sauce.title = league.title;
  sauce.author = versionText();
  sauce.group = league.boardName;
  sauce.date = league.made;
  sauce.fileType = SauceFileType::Ansi;
  sauce.width = 80;
  sauce.lines = static_cast<uint16_t>(lines);
  return withSauce(art, sauce);
}

}  // namespace qrb::view
