/*
 * Stops a run as root in another account's folder by throwing a Failure that names the folder, its
 * owner and, for a named owner, the command to use.
 */
#include "run/state/board_account.h"

#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/file_system.h"

namespace qrb {

void requireBoardAccount(FileSystem& files, std::string_view word) {
  std::optional<FolderOwner> owner = files.otherOwnerWhenRoot("");
  // No owner reported means no conflict, so the run goes on.
  if (!owner) return;
  const std::string folder = files.absolutePath(".");
  // An owner with uid 1005 and an empty name is shown as "user 1005".
  const std::string account = owner->name.empty() ? "user " + std::to_string(owner->uid) : owner->name;
  // An account without a name has no runuser line to give.
  const std::string how =
      owner->name.empty() ? std::string() : ": runuser -u " + owner->name + " -- qrb-ibbs " + std::string(word);
  throw Failure("running as root in " + folder + ", which belongs to " + account +
                ": nothing written, as the files root makes are closed to " + account + "'s runs and mailers; run as " +
                account + how);
}

}  // namespace qrb
