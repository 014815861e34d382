// Files in a folder that other accounts may write (the game's), opened only as what they
// are: a regular file at their own name, never what a link someone put there points to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// The file at `path`, opened as FileSystem::openNoFollow opens it. Nothing when nothing
// is there and it is opened for reading. A symbolic link or anything but a regular file at
// its name is a Failure that names the file and says why: nothing is read, written or
// created through it.
std::optional<FileSystem::Handle> openRegularNoFollow(FileSystem& files, std::string_view path, OpenFor purpose);

// That Failure's reason, for what openNoFollow found at `path` (a Link or Special).
std::string noFollowReason(FileSystem& files, std::string_view path, AtName found, OpenFor purpose);

}  // namespace qrb
