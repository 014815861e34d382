// TempDir on Windows: a new folder of the host's temporary folder, no mount (the host has
// none to give; the tests' disks and power cuts are models of their own); and the
// folders' modes, which bind no test there.
#include <filesystem>
#include <stdexcept>

#include "platform/process.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

// The folder's path with '/' between the names, as the program writes a host path, and
// in lower case but for the drive letter, as a Linux test board's /tmp/... is: wine's
// temporary folder is C:\users\root\Temp, and its capital T would add the program's hint
// to spell a folder in lower case to every failure that names a board folder. Windows
// finds the folder under any case.
std::string spelledAsOnLinux(const std::filesystem::path& folder) {
  std::string path = folder.generic_string();
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] >= 'A' && path[i] <= 'Z') path[i] = static_cast<char>(path[i] - 'A' + 'a');
  }
  return path;
}

}  // namespace

TempDir::TempDir(Where) {
  std::error_code failed;
  previous_ = std::filesystem::current_path(failed).string();
  // A fresh name each time; a name taken by another test is passed over.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qrb-test-" + randomTag());
    if (std::filesystem::create_directory(folder, failed)) path_ = spelledAsOnLinux(folder);
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder could be made");
  std::filesystem::current_path(path_, failed);
  if (failed) throw std::runtime_error("cannot enter " + path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool folderModesBindTheTest() { return false; }

bool fileModesGuardFiles() { return false; }

bool hostMakesLinks() { return false; }

}  // namespace qrb::test
