// runViewer: the qrb-view command line: options, the files in order, output and exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/charset.h"

namespace qrb::view {

inline constexpr int kViewOk = 0;       // every file shown whole
inline constexpr int kViewDamaged = 1;  // some file damaged, unreadable or unknown
inline constexpr int kViewUsage = 2;    // the command line is wrong

// Shows every file named in `arguments` (the words after the program name) on `out`,
// one line per failed file on `err`, and gives the exit status. Tables and error lines
// are written in `charset`; JSON is always UTF-8. (--version is answered by the program
// entry.)
int runViewer(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
              Charset charset = Charset::Utf8);

}  // namespace qrb::view
