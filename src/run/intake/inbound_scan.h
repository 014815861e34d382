// The inbound scan: an -IBBSIN run lists the inbound folder and takes in its packets.
#pragma once

#include <cstddef>
#include <string_view>

#include "run/state/run_result.h"

namespace qrb {

struct RunState;

// Ends through finishRun.
RunResult runInboundScan(RunState& state);

// The candidate packet name at `position` (from 1) of an upper-cased listing line: the 12
// characters from there (fewer at the end of the line), trailing blanks removed.
std::string_view candidateName(std::string_view line, size_t position);

}  // namespace qrb
