// Node inbound: installs the league list found by the inbound scan.
#pragma once

#include <cstddef>
#include <string_view>

namespace qrb {

struct RunState;

// Called by the inbound scan for every "QRO" at `position` (from 1) of a listing line
// (trailing blanks removed, in the case the listing wrote it): the packet is installed as
// the league list when it carries this node's number, left in place when it is for
// another node.
void nodeInboundPacket(RunState& state, std::string_view listed, size_t position);

}  // namespace qrb
