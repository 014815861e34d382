/*
 * Builds a packet name in two steps, a template and then the node number.
 */
#include "records/packet_name.h"

namespace qrb {

std::string packetTemplate(std::string_view prefix, std::string_view serial) {
  return std::string(prefix) + "00000." + std::string(serial);
}

std::string writeNodeIntoName(std::string_view name, int node) {
  std::string out(name);
  std::string digits = std::to_string(node);
  // Two digits start at index 6, leaving the serial untouched.
  size_t start = 8 - digits.size();
  out.replace(start, digits.size(), digits);
  return out;
}

}  // namespace qrb
