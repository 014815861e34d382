/*
 * Builds packet names from prefix, node and serial, and derives a signature file's name from its
 * packet's.
 */
#include "records/packet_name.h"

#include "platform/dos_path.h"

namespace qrb {

std::string packetTemplate(std::string_view prefix, std::string_view serial) {
  return std::string(prefix) + "00000." + std::string(serial);
}

std::string writeNodeIntoName(std::string_view name, int node) {
  std::string out(name);
  std::string digits = std::to_string(node);
  // Node 12 starts at 6. The number's text must not exceed eight characters, or this wraps around.
  size_t start = 8 - digits.size();
  out.replace(start, digits.size(), digits);
  return out;
}

}  // namespace qrb

namespace qrb {

std::optional<std::string> signatureNameFor(std::string_view packetName) {
  std::string name = upperAscii(packetName);
  if (name.rfind("QRI", 0) != 0 && name.rfind("QRO", 0) != 0) return std::nullopt;
  // QRI00012.007 becomes QSI00012.007.
  name[1] = 'S';
  return name;
}

}  // namespace qrb
