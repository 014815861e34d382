// TempDir on a POSIX host: a folder made by mkdtemp, a tmpfs of the test's own where the
// test may mount; and whether the folders' modes bind the test.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/test_board.h"
#include "support/test_mount.h"

namespace qrb::test {

TempDir::TempDir(Where where) {
  char buf[4096];
  if (::getcwd(buf, sizeof buf) != nullptr) previous_ = buf;
  std::string tmpl = (std::filesystem::temp_directory_path() / "qrb-test-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  const char* disk = std::getenv("QRB_TEST_DISK");
  if (where == Where::InMemory || disk == nullptr || std::string(disk) != "1")
    mounted_ = mountForThisTest("tmpfs", path_, "mode=0700,size=1g");
  if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempDir::~TempDir() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // The folder we came from is gone; nothing else to do.
  }
  // A tmpfs goes with its files at once, also those of mounts a test left below it.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool folderModesBindTheTest() { return ::geteuid() != 0; }

bool fileModesGuardFiles() { return true; }

bool hostMakesLinks() { return true; }

}  // namespace qrb::test
