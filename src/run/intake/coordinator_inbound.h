// Co-ordinator inbound: files one node packet found by the inbound scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qrb {

struct RunState;

// The node number whose QRI packets begin with the first eight characters of `name`
// ("QRI" and the number, its text ending at character 8), if there is one.
std::optional<int16_t> stemNode(std::string_view name);

// Called by the inbound scan for every "QRI" at `position` (from 1) of a listing line
// (trailing blanks removed, in the case the listing wrote it).
void coordinatorInboundPacket(RunState& state, std::string_view listed, size_t position);

}  // namespace qrb
