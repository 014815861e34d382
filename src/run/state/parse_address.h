// FtnAddress and parseAddress: the zone:net/node form of a network address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;

struct FtnAddress {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
};

// The three numbers of a split as read, before they are rounded into 16-bit fields.
struct AddressNumbers {
  double zone = 0;
  double net = 0;
  double node = 0;
};

// The two character positions (from 1) that belong to every split of a run: where the
// net and the node begin. Both start at 0 and are never reset between splits.
struct AddressPositions {
  long netStart = 0;
  long nodeStart = 0;
};

// Splits a text of the form zone:net/node into `numbers`. Each ":" takes the zone from
// the text before it and moves the net start behind it; each "/" takes the net from the
// net start up to it and moves the node start behind it; the node is the rest from the
// node start. A part that no ":" or "/" assigns keeps the value it held. A piece that
// would start at position 0 or have a negative length is a Failure. A number is read
// after leading blanks as an optional sign and digits; zone and net may carry a decimal
// fraction, while a "." in the node starts a point suffix, which is not part of the node.
void parseAddress(AddressPositions& positions, std::string_view text, AddressNumbers& numbers);
void parseAddress(RunState& state, std::string_view text, AddressNumbers& numbers);

// Rounds a number to the nearest integer, halves to the even neighbour, as a 16-bit
// signed value; one outside -32768 to 32767 is a Failure naming `what`.
int16_t roundToInt16(double value, std::string_view what);

// The three numbers rounded into an FtnAddress.
FtnAddress roundAddress(const AddressNumbers& numbers, std::string_view text);

// The text zone + ":" + net + "/" + node, each in decimal without a sign space.
std::string addressText(const FtnAddress& address);

}  // namespace qrb
