// Game files: the news flag and the local list, tested before an outbound run sends.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qrb {

struct RunState;

// Opens the file (created empty when missing) and tells whether it holds content; one
// that does not, which the open may just have created, is deleted.
bool gameFileHoldsContent(RunState& state, const std::string& path, int recordLength, Access access);

}  // namespace qrb
