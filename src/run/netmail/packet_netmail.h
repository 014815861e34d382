// sendPacketNetmail: a packet in the data folder and the file-attach netmail that sends it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_names.h"
#include "run/state/parse_address.h"

namespace qrb {

struct RunState;

// Copies QRB-IBBS.TMP into the packet named `packetName` (with `nameNode` written into
// it) in the IBBS data folder and writes the file-attach netmail for it to the
// destination. The destination's numbers are rounded into the header's 16-bit fields.
void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText);

// What one send loop keeps from packet to packet, dropped when the loop ends: the host
// folders it matched and the names of the data folder it read.
struct SendLoop {
  std::string dataHost;
  std::string netmailHost;
  std::optional<FolderNames> dataNames;
};

// The same as one packet of a loop of sends.
void sendPacketNetmail(RunState& state, SendLoop& loop, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText);

}  // namespace qrb
