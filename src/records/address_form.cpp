/*
 * Parses an address in one left-to-right pass: the helpers share one index, each moves it past
 * what it accepted, and the first refusal ends the parse. The two public functions differ only in
 * whether the three numbers may carry a sign.
 */
#include "records/address_form.h"

namespace qrb {
namespace {

// Reads the number at `i` as one part of an address: an optional sign when `signs`, then
// at least one digit, within -32768 to 32767.
std::optional<int> readPart(std::string_view text, size_t& i, bool signs) {
  bool negative = false;
  if (signs && i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  const int limit = negative ? 32768 : 32767;
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so the value is at most 32768 before the next multiplication and
    // cannot overflow an int; 32768 itself passes only behind a minus.
    if (value > limit) return std::nullopt;
    ++i;
  }
  if (i == start) return std::nullopt;
  return negative ? -value : value;
}

bool expect(std::string_view text, size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

std::optional<AddressParts> readAddress(std::string_view text, bool signs) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::optional<int> zone = readPart(text, i, signs);
  if (!zone || !expect(text, i, ':')) return std::nullopt;
  std::optional<int> net = readPart(text, i, signs);
  if (!net || !expect(text, i, '/')) return std::nullopt;
  std::optional<int> node = readPart(text, i, signs);
  if (!node) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    ++i;
    // The point is checked for form and range, then dropped: "1:234/5.6" gives 1, 234 and 5.
    if (!readPart(text, i, false)) return std::nullopt;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;
  return AddressParts{*zone, *net, *node};
}

}  // namespace

std::optional<AddressParts> wellFormedAddress(std::string_view text) { return readAddress(text, false); }

std::optional<AddressParts> signedAddress(std::string_view text) { return readAddress(text, true); }

}  // namespace qrb
