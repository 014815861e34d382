// folderEntries: a Windows folder read through FindFirstFileExW, every failure a Failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qrb {

// The entries of the host folder (".", ".." left out), each described as it is itself (a
// link is neither folder nor regular file) with its size and time of change. Nothing
// when the path is missing or no folder, or (`unreadableIsMissing`) may not be read;
// a folder that cannot be read otherwise, or whose reading fails part-way, is a Failure:
// it is never taken for shorter than it is.
std::optional<std::vector<DirEntry>> folderEntries(const std::string& folder, bool unreadableIsMissing);

}  // namespace qrb
