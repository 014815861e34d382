// sendPacketNetmail: a packet in the data folder and the file-attach netmail that sends it.
#pragma once

#include <string_view>

#include "run/state/parse_address.h"

namespace qrb {

struct RunState;

// Copies QRB-IBBS.TMP into the packet named `packetName` (with `nameNode` written into
// it) for the IBBS data folder and writes the file-attach netmail for it to the
// destination, both under scratch names that no mailer reads: they take their names at
// commitPacketNetmail. The destination's numbers are rounded into the header's 16-bit
// fields.
void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText);

// The commit of a send loop: puts the data of every packet and message sent since the
// last commit on disk in one batch (with the packet serial and the files written in
// place), gives the packets their names and puts those on disk, then gives each message
// the next free stored-message number and puts those on disk. After it, the packets
// and their messages survive a power cut, so the news flag may go.
void commitPacketNetmail(RunState& state);

}  // namespace qrb
