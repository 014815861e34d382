// The activity log QRB-IBBS.LOG: one line for each step of a run.
#pragma once

#include <string_view>

namespace qrb {

struct RunState;

inline constexpr const char* kLogFileName = "QRB-IBBS.LOG";

// Opens (or creates) the log in the configured log folder under "ERROR:002" and writes
// the creation banner when the file is shorter than 2 bytes.
void openLog(RunState& state);
// Appends ">" date " " time " QR202 " message CR LF.
void logLine(RunState& state, std::string_view message);
// Closes the log when it is open.
void closeLog(RunState& state);

}  // namespace qrb
