#include "platform/charset.h"

#include <array>
#include <cstdlib>
#include <unordered_map>

#include "platform/clean_text.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/utf8.h"

namespace qrb {
namespace {

// Upper case, without the '-', '_' and blanks that spellings of a set differ in.
std::string normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += upperAsciiChar(c);
  }
  return out;
}

bool isCp437Name(const std::string& n) { return n == "CP437" || n == "IBM437" || n == "437"; }

// The code page 437 byte that shows a code point, for the glyphs of 0x80 to 0xFF.
std::optional<unsigned char> cp437ByteOf(char32_t c) {
  // Built once, at the first call, and only read afterwards. Bytes below 0x80 are left out because
  // utf8ForTerminal deals with printable ASCII before it asks.
  static const std::unordered_map<char32_t, unsigned char> kBytes = [] {
    std::unordered_map<char32_t, unsigned char> bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes.emplace(cp437Glyph(static_cast<unsigned char>(b)), static_cast<unsigned char>(b));
    return bytes;
  }();
  auto it = kBytes.find(c);
  if (it == kBytes.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<Charset> charsetNamed(std::string_view name) {
  std::string n = normalised(name);
  if (n == "UTF8") return Charset::Utf8;
  if (isCp437Name(n)) return Charset::Cp437;
  if (n == "ASCII") return Charset::Ascii;
  return std::nullopt;
}

Charset charsetOfCodeset(std::string_view codeset) {
  std::string n = normalised(codeset);
  if (n == "UTF8") return Charset::Utf8;
  if (isCp437Name(n)) return Charset::Cp437;
  return Charset::Ascii;
}

Charset terminalCharset() {
  if (const char* chosen = std::getenv("QRB_CHARSET")) {
    // An unknown word counts as no choice, so the host's set applies.
    if (std::optional<Charset> set = charsetNamed(chosen)) return *set;
  }
  return hostCharset();
}

Charset charsetOfCodePage(unsigned codePage) {
  if (codePage == 65001) return Charset::Utf8;
  if (codePage == 437) return Charset::Cp437;
  return Charset::Ascii;
}

char asciiFor(unsigned char b) {
  if (b >= 0x20 && b < 0x7F) return static_cast<char>(b);
  if (b == 0x00) return ' ';
  // The straight lines are tested before the '+' range: 0xBA, 0xC4 and 0xCD lie inside 0xB4 to
  // 0xDA and would otherwise become corners.
  if (b == 0xC4 || b == 0xCD) return '-';
  if (b == 0xB3 || b == 0xBA) return '|';
  if (b >= 0xB4 && b <= 0xDA) return '+';
  if ((b >= 0xB0 && b <= 0xB2) || (b >= 0xDB && b <= 0xDF)) return '#';
  return '?';
}

std::string cp437ForTerminal(std::string_view text, Charset charset) {
  if (charset == Charset::Utf8) return cp437ToUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) {
    // Bytes below 0x80 take the ASCII path even on a code page 437 terminal, so an ESC comes out
    // as '?' and not as a command.
    if (charset == Charset::Cp437 && b >= 0x80) {
      out += static_cast<char>(b);
    } else {
      out += asciiFor(b);
    }
  }
  return out;
}

std::string utf8ForTerminal(std::string_view text, Charset charset) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length;
    char32_t c = decodeUtf8(text, i, length);
    if (charset == Charset::Utf8) {
      // A name or path in the text (a file named with an ESC) is shown, never obeyed:
      // C0 and C1 controls but the line end, and bytes that are no UTF-8, become '?'.
      const bool control = c == kNotUtf8 || (c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0);
      if (control) {
        out += '?';
      } else {
        out.append(text.substr(i, length));
      }
      i += length;
      continue;
    }
    i += length;
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
      continue;
    }
    std::optional<unsigned char> b = c == kNotUtf8 ? std::nullopt : cp437ByteOf(c);
    if (!b) {
      out += '?';
    } else if (charset == Charset::Cp437) {
      out += static_cast<char>(*b);
    } else {
      out += asciiFor(*b);
    }
  }
  return out;
}

std::string plainLine(std::string_view text, Charset charset) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // Outside UTF-8 each byte stands alone, so a two-byte letter gives two '?' on an ASCII
    // terminal. A line feed counts as a control byte here, which keeps the result on one line.
    if (b < 0x80 || charset != Charset::Utf8) {
      out += (isControlByte(b) || (b >= 0x80 && charset == Charset::Ascii)) ? '?' : static_cast<char>(b);
      ++i;
      continue;
    }
    size_t length;
    char32_t c = decodeUtf8(text, i, length);
    // C1 controls are controls as well.
    if (c == kNotUtf8 || (c >= 0x80 && c < 0xA0)) {
      out += '?';
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace qrb
