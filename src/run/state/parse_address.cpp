#include "run/state/parse_address.h"

#include <cmath>
#include <cstdio>

#include "platform/failure.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

// The number at the start of a piece: blanks, an optional sign, digits and, unless the
// piece is a node, an optional decimal point with more digits. Anything else ends it.
double readNumber(std::string_view piece, bool node) {
  size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  double sign = 1;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
    if (piece[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
    value = value * 10 + (piece[i] - '0');
    ++i;
  }
  if (!node && i < piece.size() && piece[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
      value += (piece[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
  }
  return sign * value;
}

// The `length` characters from position `start` (from 1), as a BASIC MID$ gives them.
std::string_view piece(std::string_view text, long start, long length, std::string_view what) {
  if (start < 1 || length < 0) {
    throw Failure("address \"" + std::string(text) + "\": no " + std::string(what) +
                  " can be read (use zone:net/node)");
  }
  if (static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

}  // namespace

void parseAddress(AddressPositions& positions, std::string_view text, AddressNumbers& numbers) {
  const long length = static_cast<long>(text.size());
  for (long i = 1; i <= length; ++i) {
    char c = text[static_cast<size_t>(i - 1)];
    if (c == ':') {
      numbers.zone = readNumber(piece(text, 1, i - 1, "zone"), false);
      positions.netStart = i + 1;
    } else if (c == '/') {
      numbers.net = readNumber(piece(text, positions.netStart, i - positions.netStart, "net"), false);
      positions.nodeStart = i + 1;
    }
  }
  numbers.node = readNumber(piece(text, positions.nodeStart, length + 1 - positions.nodeStart, "node"), true);
}

void parseAddress(RunState& state, std::string_view text, AddressNumbers& numbers) {
  parseAddress(state.addressPositions, text, numbers);
}

int16_t roundToInt16(double value, std::string_view what) {
  double rounded = std::nearbyint(value);  // the default rounding sends halves to even
  if (!(rounded >= -32768 && rounded <= 32767)) {
    // The number is shown as printf gives it: a text of any length of digits may have
    // read as a value beyond every integer type, or as infinity.
    char shown[400];
    std::snprintf(shown, sizeof shown, "%.0f", rounded);
    throw Failure(std::string(what) + ": " + shown + " does not fit a 16-bit number");
  }
  return static_cast<int16_t>(rounded);
}

FtnAddress roundAddress(const AddressNumbers& numbers, std::string_view text) {
  std::string what = "address \"" + std::string(text) + "\"";
  return FtnAddress{roundToInt16(numbers.zone, what + " zone"), roundToInt16(numbers.net, what + " net"),
                    roundToInt16(numbers.node, what + " node")};
}

std::string addressText(const FtnAddress& address) {
  return std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" + std::to_string(address.node);
}

}  // namespace qrb
