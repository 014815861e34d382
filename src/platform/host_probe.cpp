#include "platform/host_probe.h"

#include <dirent.h>
#include <sys/stat.h>

namespace qrb {

bool PosixHostProbe::exists(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.empty() ? "." : hostPath.c_str(), &st) == 0;
}

std::optional<std::vector<std::string>> PosixHostProbe::names(const std::string& hostFolder) {
  DIR* dir = ::opendir(hostFolder.empty() ? "." : hostFolder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> out;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(std::move(name));
  }
  ::closedir(dir);
  return out;
}

}  // namespace qrb
