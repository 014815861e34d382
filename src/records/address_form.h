// The address texts that a board may store or compile: zone:net/node.
#pragma once

#include <optional>
#include <string_view>

namespace qrb {

// The three numbers of an address text; a point is not part of the node.
struct AddressParts {
  int zone = 0;
  int net = 0;
  int node = 0;
};

// The numbers of a text of optional blanks, zone digits, ":", net digits, "/", node
// digits, optionally "." and point digits, then optional blanks, with every number at
// most 32767; nothing for any other text. Such a text splits into the same numbers
// whatever earlier splits left behind. The setup stores and the node-list compile takes
// only these.
std::optional<AddressParts> wellFormedAddress(std::string_view text);

inline bool isWellFormedAddress(std::string_view text) { return wellFormedAddress(text).has_value(); }

// The same, but each of the three numbers may carry a sign ("1:234/-5", down to
// -32768): the addresses that a run takes from a configuration, whose numbers the split
// has always read with their signs. A part that is no number ("1:1xx/1") is refused.
std::optional<AddressParts> signedAddress(std::string_view text);

}  // namespace qrb
