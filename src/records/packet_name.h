// Packet names: QRI (node to co-ordinator) and QRO (co-ordinator to node) with the node
// number and the serial.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrb {

// The template prefix + "00000." + serial, then the node number's decimal text written
// over it so that it ends at character 8 (node 12, serial 007 gives QRO00012.007; node -5
// gives QRO000-5.007).
std::string packetTemplate(std::string_view prefix, std::string_view serial);
std::string writeNodeIntoName(std::string_view name, int node);

}  // namespace qrb

namespace qrb {

// The name of the signature file that travels beside a packet: the same node and serial
// under "QSI" for a QRI packet and "QSO" for a QRO packet, a name no board takes for a
// packet (the inbound scan looks for "QRI" and "QRO"). Nothing for a name that is no
// packet's (its first three letters, in any case, are neither).
std::optional<std::string> signatureNameFor(std::string_view packetName);

}  // namespace qrb
