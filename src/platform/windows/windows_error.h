// Windows error codes: the words the program shows and the outcome an open takes from them.
#pragma once

#include <string>

#include "platform/host_files.h"

namespace qrb {

// The system's own message for an error code (GetLastError), in UTF-8, without the line
// end and full stop it comes with; "error N" when the system has none.
std::string windowsMessage(unsigned long error);

// "OPERATION PATH: message", as systemReason gives it on POSIX.
std::string windowsReason(const std::string& operation, const std::string& path, unsigned long error);

// The outcome an error code of a failed open or move stands for: a missing name, a
// taken one, a refusal (no access, a read-only or full disk), a file that another
// program holds without sharing it (Busy), or any other failure.
HostFiles::Outcome windowsOutcome(unsigned long error);

}  // namespace qrb
