/*
 * Validates text without building anything from it. isUtf8 decodes each sequence to test its code
 * point, and isJson walks a recursive reader over the text and then requires that nothing but
 * blanks remains. The reader calls isUtf8 on the contents of each string; outside strings its
 * grammar accepts only ASCII.
 */
#include "support/text_checks.h"

#include <cctype>
#include <cstdint>

namespace qrb::fuzz {

bool isUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // Refuses a stray continuation byte (80 to BF), C0 and C1, which could only begin overlong
      // forms, and F5 upwards, which would exceed U+10FFFF.
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Catches overlong forms such as E0 80 80. Two-byte forms need no test, as a lead of C2
    // already gives at least 0x80.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += extra + 1;
  }
  return true;
}

namespace {

// One cursor, i, is shared by all the methods. A method that returns false may leave it part way
// through, so callers give up rather than try another reading.
struct JsonReader {
  std::string_view s;
  size_t i = 0;
  int depth = 0;

  void blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  bool literal(std::string_view word) {
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  }
  bool digits() {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  }
  bool number() {
    if (i < s.size() && s[i] == '-') ++i;
    // A leading zero stands alone: for 01 this reads the 0, and the leftover 1 makes the caller
    // fail.
    if (i < s.size() && s[i] == '0') {
      ++i;
    } else if (!digits()) {
      return false;
    }
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (!digits()) return false;
    }
    return true;
  }
  bool string() {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    size_t start = i;
    while (i < s.size() && s[i] != '"') {
      auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i;
        if (i >= s.size()) return false;
        char e = s[i];
        if (e == 'u') {
          for (int k = 1; k <= 4; ++k) {
            // Only the presence of four hex digits is tested, so an unpaired surrogate escape
            // passes.
            if (i + k >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + k]))) return false;
          }
          i += 4;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      }
      // After an escape this steps over the escaped character, so \" does not end the string.
      ++i;
    }
    if (i >= s.size()) return false;
    if (!isUtf8(s.substr(start, i - start))) return false;
    ++i;
    return true;
  }
  bool value() {
    // Bounds the recursion: arrays nested 200 deep pass, 201 fail. This return skips the
    // decrement, which does no harm because the failure ends the whole read.
    if (++depth > 200) return false;
    blanks();
    bool ok = false;
    if (i >= s.size()) {
      ok = false;
    } else if (s[i] == '{') {
      ++i;
      blanks();
      if (i < s.size() && s[i] == '}') {
        ++i;
        ok = true;
      } else {
        while (true) {
          blanks();
          // After a comma another key is required, so {"a":1,} fails here; the empty object was
          // handled above.
          if (!string()) break;
          blanks();
          if (i >= s.size() || s[i] != ':') break;
          ++i;
          if (!value()) break;
          blanks();
          if (i < s.size() && s[i] == ',') {
            ++i;
            continue;
          }
          if (i < s.size() && s[i] == '}') {
            ++i;
            ok = true;
          }
          break;
        }
      }
    } else if (s[i] == '[') {
      ++i;
      blanks();
      if (i < s.size() && s[i] == ']') {
        ++i;
        ok = true;
      } else {
        while (true) {
          if (!value()) break;
          blanks();
          if (i < s.size() && s[i] == ',') {
            ++i;
            continue;
          }
          if (i < s.size() && s[i] == ']') {
            ++i;
            ok = true;
          }
          break;
        }
      }
    } else if (s[i] == '"') {
      ok = string();
    } else if (s[i] == 't') {
      ok = literal("true");
    } else if (s[i] == 'f') {
      ok = literal("false");
    } else if (s[i] == 'n') {
      ok = literal("null");
    } else {
      ok = number();
    }
    --depth;
    return ok;
  }
};

}  // namespace

bool isJson(std::string_view text) {
  JsonReader r{text};
  if (!r.value()) return false;
  r.blanks();
  // Leftover text such as the 2 in "1 2" makes the whole text invalid.
  return r.i == text.size();
}

}  // namespace qrb::fuzz
