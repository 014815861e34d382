// Steps shared by the node's and the co-ordinator's taking in of a listed packet: the
// refusal of a packet into BAD, and the history that tells a stale copy.
#pragma once

#include <cstdint>
#include <string_view>

namespace qrb {

struct RunState;

// The folder of the inbound folder that refused packets are moved into.
inline constexpr const char* kRefusedFolderName = "BAD";

// Logs "Refused Inbound File: NAME - <reason>" and moves the packet at `path` into BAD
// under "ERROR:038", so that no later run looks at it again. When BAD cannot take it (a
// file of that name that is no folder, or a thousand packets of that name there) the
// packet is deleted instead, and the log says so.
void refusePacket(RunState& state, std::string_view path, std::string_view name, std::string_view reason);

// Under "ERROR:039": looks the packet's bytes up in QRB-DUPE.DAT. A stale copy (bytes
// equal to a packet taken from the same node within 30 days, other than the last one
// taken from it) is deleted and logged, and false is returned. Otherwise the packet is
// entered as the last one taken from that node (the history written whole) and true is
// returned: the caller takes it. `kind` is 'I' for a QRI, 'O' for a QRO.
bool enterUnlessStale(RunState& state, std::string_view path, std::string_view name, char kind, int16_t node,
                      std::string_view bytes);

}  // namespace qrb
