#include "view/bulletin_text.h"

#include "platform/cp437.h"

namespace qrb::view {
namespace {

bool controlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

// The plain letters of the code page 437 letters 0x80 to 0xA5 ('?' where there is none).
constexpr char kPlainLetters[] =
    "CueaaaaceeeiiiAA"   // 0x80-0x8F
    "EaAooouuyOU?????"   // 0x90-0x9F
    "aiounN";            // 0xA0-0xA5

// The next code point of a UTF-8 text, or U+FFFD for a byte that does not start a valid,
// shortest-form sequence (that byte alone is consumed then).
char32_t nextCodePoint(std::string_view text, size_t& i) {
  unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  size_t extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
  if (extra == 0 || lead > 0xF4 || i + extra > text.size()) return 0xFFFD;
  char32_t cp = lead & (0x3F >> extra);
  for (size_t k = 0; k < extra; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  i += extra;
  return cp;
}

}  // namespace

std::string bulletinText(std::string_view field) {
  size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  std::string out(field.substr(0, end));
  for (char& c : out) {
    if (controlByte(static_cast<unsigned char>(c))) c = '?';
  }
  return out;
}

std::string cp437FromUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = nextCodePoint(text, i);
    char byte = '?';
    if (cp >= 0x20 && cp < 0x7F) {
      byte = static_cast<char>(cp);
    } else if (cp >= 0xA0) {
      for (int b = 0x80; b <= 0xFF; ++b) {
        if (cp437Glyph(static_cast<unsigned char>(b)) == cp) {
          byte = static_cast<char>(b);
          break;
        }
      }
    }
    out += byte;
  }
  return out;
}

std::string asciiText(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0xA5) {
      c = kPlainLetters[b - 0x80];
    } else if (b > 0x7E || controlByte(b)) {
      c = '?';
    }
  }
  return out;
}

std::string htmlText(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (controlByte(static_cast<unsigned char>(c))) {
          out += '?';
        } else {
          out += cp437ToUtf8(std::string_view(&c, 1));
        }
    }
  }
  return out;
}

std::string padRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.append(width - out.size(), ' ');
  return out;
}

std::string padLeft(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  return std::string(width - out.size(), ' ') + out;
}

}  // namespace qrb::view
