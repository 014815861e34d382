// nextPacketSerial: the serial of the next packet, kept in PACKET.CTL.
#pragma once

#include <string>

namespace qrb {

struct RunState;

// Advances PACKET.CTL (001 to 999, then 001 again) and gives the serial text. Sets no
// checkpoint: the caller's stays current.
std::string nextPacketSerial(RunState& state);

}  // namespace qrb
