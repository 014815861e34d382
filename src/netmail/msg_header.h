// MsgHeader: the 190-byte stored-message header of FTS-0001, and the netmail writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/parse_address.h"

namespace qrb {

struct RunState;

inline constexpr int kMsgHeaderLength = 190;

// The configured netmail folder, its outer blanks removed.
std::string netmailFolder(const RunState& state);

// The decimal number at the start of a text, 0 when it begins with none; a number
// beyond the signed 32-bit range is a Failure.
int32_t leadingNumber(std::string_view text);

// Finds the highest stored-message number of the netmail folder and sets the run's
// message counter one above it (never below an earlier call of the run).
void nextMessageNumber(RunState& state);

// Copies QRB-IBBS.TMP into the packet named `packetName` (with `nameNode` written into
// it) in the IBBS data folder and writes the file-attach netmail for it to the
// destination. The destination's numbers are rounded into the header's 16-bit fields.
void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText);

}  // namespace qrb
