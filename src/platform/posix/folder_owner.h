// Who a folder belongs to on a POSIX host, for a run started as root in another account's folder.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace qrb {

// FileSystem::otherOwnerWhenRoot on this host: the effective user, the folder's owner
// (the folder followed when it is a link) and the name the account database gives it.
std::optional<FolderOwner> otherOwnerWhenRoot(const std::string& hostFolder);

}  // namespace qrb
