// Who a folder belongs to, for a run started as root in another account's folder.
#pragma once

#include <optional>
#include <string>

namespace qrb {

struct FolderOwner {
  unsigned long uid = 0;
  std::string name;  // "" when the host has no name for the account
};

// When this process runs as root (effective user 0) and the host folder belongs to
// another account: that account. Nothing otherwise, also when the folder cannot be
// looked at (the step that uses it then says why). Files that root makes in a board's
// folders are root's, and the board's own runs and mailers can then neither replace
// nor delete them.
std::optional<FolderOwner> otherOwnerWhenRoot(const std::string& hostFolder);

}  // namespace qrb
