#include "support/test_mount.h"

#include <sched.h>
#include <sys/mount.h>

namespace qrb::test {

bool mountForThisTest(const std::string& type, const std::string& target, const std::string& options) {
  // The namespace's mounts are private: neither the host's later mounts nor this test's
  // reach the other side, and the namespace goes with the last process in it.
  static const bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  if (!own) return false;
  return ::mount(type.c_str(), target.c_str(), type.c_str(), 0, options.empty() ? nullptr : options.c_str()) == 0;
}

}  // namespace qrb::test
