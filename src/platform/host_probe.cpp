/*
 * Looks names up with lstat and folder reads, so a symbolic link whose target is gone still counts
 * as an entry.
 */
#include "platform/host_probe.h"

#include <sys/stat.h>

namespace qrb {

bool PosixHostProbe::exists(const std::string& hostPath) {
  struct stat st;
  // lstat fails on an empty path, so "" is asked as ".".
  return ::lstat(hostPath.empty() ? "." : hostPath.c_str(), &st) == 0;
}

std::optional<std::vector<std::string>> PosixHostProbe::names(const std::string& hostFolder) {
  std::optional<HostFolder> folder = HostFolder::open(hostFolder, reads_, true);
  if (!folder) return std::nullopt;
  std::vector<std::string> out;
  while (const dirent* e = folder->next()) out.emplace_back(e->d_name);
  return out;
}

}  // namespace qrb
