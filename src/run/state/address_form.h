// isWellFormedAddress: the address texts that a board may store or compile.
#pragma once

#include <string_view>

namespace qrb {

// True for optional blanks, zone digits, ":", net digits, "/", node digits, optionally
// "." and point digits, then optional blanks, with every number at most 32767. Such a
// text splits into the same numbers whatever earlier splits left behind.
bool isWellFormedAddress(std::string_view text);

}  // namespace qrb
