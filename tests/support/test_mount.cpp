#include "support/test_mount.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>

#include "support/test_board.h"

namespace qrb::test {

bool mountForThisTest(const std::string& type, const std::string& target, const std::string& options) {
  // The namespace's mounts are private: neither the host's later mounts nor this test's
  // reach the other side, and the namespace goes with the last process in it.
  static const bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  if (!own) return false;
  return ::mount(type.c_str(), target.c_str(), type.c_str(), 0, options.empty() ? nullptr : options.c_str()) == 0;
}

SmallFileSystem::SmallFileSystem(const std::string& path, const std::string& size) : path_(path) {
  makeDirs(path_);
  mounted_ = mountForThisTest("tmpfs", path_, "size=" + size);
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

int64_t SmallFileSystem::freeBytes() const {
  struct statvfs st{};
  if (::statvfs(path_.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

void SmallFileSystem::leaveFree(int64_t bytes) {
  const std::string filler = path_ + "/filler";
  std::filesystem::remove(filler);
  writeFile(filler, std::string(static_cast<size_t>(std::max<int64_t>(freeBytes() - bytes, 0)), 'f'));
}

void SmallFileSystem::makeRoom() { std::filesystem::remove(path_ + "/filler"); }

}  // namespace qrb::test
