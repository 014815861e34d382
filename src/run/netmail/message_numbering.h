// nextMessageNumber: the number of the next stored message of the netmail folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;

// The configured netmail folder, its outer blanks removed.
std::string netmailFolder(const RunState& state);

// The decimal number at the start of a text, 0 when it begins with none; a number
// beyond the signed 32-bit range is a Failure.
int32_t leadingNumber(std::string_view text);

// Finds the highest stored-message number of the netmail folder (never below an earlier
// call of the run) and gives the number the run's next message takes: two above it, as
// the numbering has always left the number right above the highest one free. Beyond the
// 32-bit range, the netmail writer fails for want of a number.
int64_t nextMessageNumber(RunState& state);

}  // namespace qrb
