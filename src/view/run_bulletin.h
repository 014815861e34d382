// runBulletin: the qrb-bulletin command line: options, the bulletins it writes, and the
// exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace qrb::view {

inline constexpr int kBulletinOk = 0;
inline constexpr int kBulletinFailed = 1;  // no configuration or league list, a damaged file, a failed write
inline constexpr int kBulletinUsage = 2;   // the command line is wrong

inline constexpr const char* kDefaultBulletinTitle = "Quorba Slots InterBBS League";

// Makes the bulletins that `arguments` (the words after the program name) ask for. The
// ASCII bulletin goes to `out` when no output file is named; problems go to `err`, one
// line each, made plain for a terminal of that set (no name or path in them can hold a
// control byte).
int runBulletin(const std::vector<std::string>& arguments, FileSystem& files, Clock& clock, std::ostream& out,
                std::ostream& err, Charset charset = Charset::Utf8);

}  // namespace qrb::view
