// Fuzzes the address split and rounding: the input is a run's texts, one a line, split
// in turn with the positions every split of a run carries on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/failure.h"
#include "run/state/parse_address.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  AddressPositions positions;
  AddressNumbers numbers;
  while (true) {
    size_t end = input.find('\n');
    std::string_view text = input.substr(0, end);
    try {
      parseAddress(positions, text, numbers);
      fuzz::require(!std::isnan(numbers.zone) && !std::isnan(numbers.net) && !std::isnan(numbers.node),
                    "a split gave a number that is not a number");
      FtnAddress a = roundAddress(numbers, text);
      std::string shown = addressText(a);
      // The text of a rounded address splits back into the same address.
      AddressPositions fresh;
      AddressNumbers again;
      parseAddress(fresh, shown, again);
      FtnAddress b = roundAddress(again, shown);
      fuzz::require(a.zone == b.zone && a.net == b.net && a.node == b.node, "address text does not split back");
    } catch (const Failure&) {
      // A text that is no address ends the run through the failure handler.
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
