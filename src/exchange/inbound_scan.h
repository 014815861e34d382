// The inbound scan: an -IBBSIN run lists the inbound folder and takes in its packets.
#pragma once

#include <cstddef>
#include <string_view>

namespace qrb {

struct RunState;

// Never returns: ends the run through finishRun.
[[noreturn]] void runInboundScan(RunState& state);

// The candidate packet name at position p (from 1) of a scanned listing line u: the 12
// characters from p (fewer at the end of u), trailing blanks removed.
std::string_view candidateName(std::string_view u, size_t p);

}  // namespace qrb
