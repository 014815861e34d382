/*
 * Tells a run with effective user root which other account owns a folder, and gives no answer for
 * one that cannot be looked up.
 */
#include "platform/posix/folder_owner.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qrb {

std::optional<FolderOwner> otherOwnerWhenRoot(const std::string& hostFolder) {
  if (::geteuid() != 0) return std::nullopt;
  struct stat st{};
  if (::stat(hostFolder.c_str(), &st) != 0 || st.st_uid == 0) return std::nullopt;
  FolderOwner owner{static_cast<unsigned long>(st.st_uid), ""};
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry{};
  struct passwd* found = nullptr;
  // An owner without an account entry is still returned, by number and with an empty name.
  if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    owner.name = found->pw_name;
  }
  return owner;
}

}  // namespace qrb
