// The activity log shown piece by piece: a log grows with every run for years, and
// viewing it must not take memory that grows with it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/charset.h"

namespace qrb::view {

inline constexpr size_t kLogPiece = 1u << 20;

// Writes to `out`, in the terminal's set, `lead` and then the text that viewFile gives
// for the log at the host path `path` (its heading line, then its lines as
// viewActivityLog shows them), reading it twice, `piece` bytes at a time: once to count
// its lines, once to show them. Nothing when it cannot be read; the error line for the
// file, "" when it was shown.
std::string streamActivityLog(const std::string& path, std::string_view lead, std::ostream& out, Charset charset,
                              size_t piece = kLogPiece);

// Writes to `out` the JSON object that viewFile gives for the log at the host path `path`
// (as --json shows it, every line after `indent`), reading it once, `piece` bytes at a
// time. False, with nothing written, when the log cannot be read.
bool streamActivityLogJson(const std::string& path, const std::string& indent, std::ostream& out,
                           size_t piece = kLogPiece);

}  // namespace qrb::view
