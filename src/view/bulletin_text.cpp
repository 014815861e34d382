/*
 * Turns text between code page 437, UTF-8, 7-bit ASCII and HTML, and fits it to columns.
 * bulletinText and cp437FromUtf8 bring text in, replacing control characters with '?'; asciiText
 * and htmlText turn the result into an output form. Padding counts bytes, so it belongs before
 * htmlText, which can make several bytes of one character.
 */
#include "view/bulletin_text.h"

#include "platform/clean_text.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace qrb::view {
namespace {

// The plain letters of the code page 437 letters 0x80 to 0xA5 ('?' where there is none).
constexpr char kPlainLetters[] =
    "CueaaaaceeeiiiAA"   // 0x80-0x8F
    "EaAooouuyOU?????"   // 0x90-0x9F
    "aiounN";            // 0xA0-0xA5

}  // namespace

std::string bulletinText(std::string_view field) {
  // Trimming comes before the replacement, or NUL padding would turn into question marks. A NUL
  // inside the text stays and becomes '?'.
  size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  std::string out(field.substr(0, end));
  for (char& c : out) {
    if (isControlByte(static_cast<unsigned char>(c))) c = '?';
  }
  return out;
}

std::string cp437FromUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t length;
    const char32_t cp = decodeUtf8(text, i, length);
    i += length;
    char byte = '?';
    if (cp >= 0x20 && cp < 0x7F) {
      byte = static_cast<char>(cp);
    } else if (cp >= 0xA0) {
      // The search starts at 0x80, so a sign that the code page has only among the control bytes,
      // such as the section sign at 0x15, stays '?'. The counter is an int because an unsigned
      // char could never pass 0xFF.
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
    // Where char is signed, bytes from 0x80 up are negative and would fail the range test. As
    // unsigned, 0x82 (e acute) picks index 2, 'e'.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0xA5) {
      c = kPlainLetters[b - 0x80];
    } else if (b > 0x7E || isControlByte(b)) {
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
        if (isControlByte(static_cast<unsigned char>(c))) {
          out += '?';
        } else {
          out += cp437ToUtf8(std::string_view(&c, 1));
        }
    }
  }
  return out;
}

std::string padRight(std::string_view text, size_t width) {
  // The cut keeps out.size() within width, so the subtraction below can't wrap.
  std::string out(text.substr(0, width));
  out.append(width - out.size(), ' ');
  return out;
}

// Text that is too long loses its end here too: "123456" at width 5 gives "12345".
std::string padLeft(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  return std::string(width - out.size(), ' ') + out;
}

}  // namespace qrb::view
