// sendPacketNetmail: a packet in the data folder and the file-attach netmail that sends it.
#pragma once

#include <string_view>

#include "run/state/parse_address.h"

namespace qrb {

struct RunState;

// Copies QRB-IBBS.TMP into the packet named `packetName` (with `nameNode` written into
// it) in the IBBS data folder and writes the file-attach netmail for it to the
// destination. The destination's numbers are rounded into the header's 16-bit fields.
void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText);

}  // namespace qrb
