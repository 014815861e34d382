// Names between the program's UTF-8 and the W functions' UTF-16, and the host's error
// codes as the errno values the failure texts are written from.
#pragma once

#include <windows.h>

#include <string>

namespace qrb {

// `text` (UTF-8) as UTF-16 for a W function; bytes that are no UTF-8 become U+FFFD.
std::wstring wideText(const std::string& text);
// UTF-16 from a W function as UTF-8.
std::string narrowText(const std::wstring& text);
// The errno value that a Windows error code means (EIO for the ones without one), so
// that a failure reads as it does on Linux ("No such file or directory").
int errnoOf(DWORD error);

}  // namespace qrb
