// Names between the program's UTF-8 and the W functions' UTF-16, and the host's error
// codes as the errno values the failure texts are written from.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qrb {

// `text` (UTF-8) as UTF-16 for a W function. Bytes that are no UTF-8 are a Failure
// naming the text: two such names would otherwise both become the same name of U+FFFD
// and one could open the other's file.
std::wstring wideText(std::string_view text);
// UTF-16 from a W function as UTF-8 (UTF-16 that is no text becomes U+FFFD).
std::string narrowText(std::wstring_view text);
// The errno value that a Windows error code means (EIO for the ones without one), so
// that a failure reads as it does on Linux ("No such file or directory").
int errnoOf(DWORD error);

}  // namespace qrb
