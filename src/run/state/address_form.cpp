#include "run/state/address_form.h"

namespace qrb {
namespace {

// Reads the digits at `i` as one number of an address: at least one digit, at most 32767.
bool readPart(std::string_view text, size_t& i) {
  size_t start = i;
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    if (value > 32767) return false;
    ++i;
  }
  return i > start;
}

bool expect(std::string_view text, size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

}  // namespace

bool isWellFormedAddress(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (!readPart(text, i) || !expect(text, i, ':') || !readPart(text, i) || !expect(text, i, '/') ||
      !readPart(text, i)) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!readPart(text, i)) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size();
}

}  // namespace qrb
