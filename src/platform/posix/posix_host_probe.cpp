#include "platform/posix/posix_host_probe.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/failure.h"

namespace qrb {

bool PosixHostProbe::exists(const std::string& hostPath) {
  struct stat st;
  const char* path = hostPath.empty() ? "." : hostPath.c_str();
  if (reads_.lookUp(AT_FDCWD, path, st) == 0) return true;
  // An entry that is there but cannot be described, or a host that cannot answer, is
  // no missing name: taking it for one would make the run write beside it.
  if (errno == EOVERFLOW || errno == EIO || errno == ENOMEM) throw Failure(systemReason("look up", path, errno));
  return false;
}

std::optional<std::vector<std::string>> PosixHostProbe::names(const std::string& hostFolder) {
  std::optional<HostFolder> folder = HostFolder::open(hostFolder, reads_, true);
  if (!folder) return std::nullopt;
  std::vector<std::string> out;
  while (const dirent* e = folder->next()) out.emplace_back(e->d_name);
  return out;
}

}  // namespace qrb
