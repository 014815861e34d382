/*
 * Joins the pieces of each screen line through asciiText and trims the blanks only once the line
 * is whole, so that spaces between pieces stay; tints are ignored.
 */
#include "view/bulletin_ascii.h"

#include "view/bulletin_screens.h"
#include "view/bulletin_text.h"

namespace qrb::view {

std::string asciiBulletin(const BulletinLeague& league) {
  std::string out;
  for (const auto& screen : bulletinScreens(league)) {
    for (const TextLine& line : screen) {
      std::string text;
      for (const TextPiece& piece : line) text += asciiText(piece.text);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out += text;
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace qrb::view
