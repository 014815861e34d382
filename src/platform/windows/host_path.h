// Host paths on Windows: UTF-8 inside the program, UTF-16 through the W functions, long
// paths, and the names Windows takes for devices.
#pragma once

#include <string>
#include <string_view>

#include "platform/windows/wide_text.h"

namespace qrb {

// The name of the path (one of its components) that Windows takes for a device or a
// stream rather than a file, or "" when there is none: CON, PRN, AUX, NUL, COM1 to COM9
// and LPT1 to LPT9 (also with the superscript digits 1 to 3), CONIN$ and CONOUT$, in any
// case, with any extension and with blanks before it ("nul.txt", "Com1 .log"), and any
// name but a leading drive ("C:") that holds ":" (a stream of another file). No such
// name is ever opened, made or moved to: it would reach the device, or make a file that
// no other Windows program can open.
std::string deviceOrStreamName(std::string_view path);

// The path as the W functions take it: made full against the current folder by the
// host's own rules ("/" and "\" both separators, "." and ".." taken away, a relative path
// put under the current folder, one that starts with "/" on the current drive), and
// given the "\\?\" prefix ("\\?\UNC\" for a share) so that it may be longer than 260
// characters. A Failure naming the path when it cannot be made full.
std::wstring longPath(const std::string& path);

// The current folder, with "/" between its names ("C:/BBS/QRB").
std::string currentFolder();

}  // namespace qrb
