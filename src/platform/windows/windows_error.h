// Windows error codes: the words the program shows and the outcome an open takes from them.
#pragma once

#include <string>

#include "platform/host_files.h"

namespace qrb {

// The words for an error code (GetLastError): those of the C library for an error it has
// a number for (errnoOf), so that a failure reads as on Linux ("No such file or
// directory"); for any other the system's own message, in UTF-8, with its number.
std::string windowsMessage(unsigned long error);

// "OPERATION PATH: message", as systemReason gives it on POSIX.
std::string windowsReason(const std::string& operation, const std::string& path, unsigned long error);

// The outcome an error code of a failed open or move stands for: a missing name, a
// taken one, a refusal (no access, a read-only or full disk), a file that another
// program holds without sharing it (Busy), or any other failure.
HostFiles::Outcome windowsOutcome(unsigned long error);

}  // namespace qrb
