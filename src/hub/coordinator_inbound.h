// Co-ordinator inbound: files one node packet found by the inbound scan.
#pragma once

#include <cstddef>
#include <string_view>

namespace qrb {

struct RunState;

// Called by the inbound scan for every "QRI" at position p (from 1) of listing line u.
void coordinatorInboundPacket(RunState& state, std::string_view u, size_t p);

}  // namespace qrb
