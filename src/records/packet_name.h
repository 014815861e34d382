// Packet names: QRI (node to co-ordinator) and QRO (co-ordinator to node) with the node
// number and the serial.
#pragma once

#include <string>
#include <string_view>

namespace qrb {

// The template prefix + "00000." + serial, then the node number's decimal text written
// over it so that it ends at character 8 (node 12, serial 007 gives QRO00012.007; node -5
// gives QRO000-5.007).
std::string packetTemplate(std::string_view prefix, std::string_view serial);
std::string writeNodeIntoName(std::string_view name, int node);

}  // namespace qrb
