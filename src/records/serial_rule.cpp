/*
 * Steps a packet serial round 1 to 999 and pads it to the three digits that numericSerial reads
 * back.
 */
#include "records/serial_rule.h"

namespace qrb {

int16_t followingSerial(int16_t last) {
  if (last <= 0 || last >= 999) return 1;
  return static_cast<int16_t>(last + 1);
}

std::string serialText(int16_t serial) {
  std::string text = std::to_string(serial);
  if (serial >= 1 && serial <= 9) return "00" + text;
  if (serial >= 10 && serial <= 99) return "0" + text;
  return text;
}

}  // namespace qrb
