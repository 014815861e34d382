#include "platform/data_sync.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/test_board.h"
#include "support/test_mount.h"

namespace qrb {
namespace {

using test::makeDirs;
using test::TempDir;
using test::writeFile;

// A ramfs mounted for the test: a file system whose sync the batch does not trust, so
// its files are synced one by one.
class RamFileSystem {
 public:
  explicit RamFileSystem(const std::string& path) : path_(path) {
    makeDirs(path_);
    mounted_ = test::mountForThisTest("ramfs", path_, "");
  }
  ~RamFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  RamFileSystem(const RamFileSystem&) = delete;
  RamFileSystem& operator=(const RamFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

void expectFailureNaming(const std::vector<std::string>& batch, const std::string& name) {
  try {
    syncHostFiles(batch);
    ADD_FAILURE() << "a batch with the missing " << name << " was synced";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find(name), std::string::npos) << failure.what();
  }
}

// A batch over two file systems, one synced whole and one file by file (more files than
// one group of open files), is synced; a missing file on either is a failure naming it.
TEST(DataSyncTest, ABatchOverTwoFileSystemsIsSyncedWholeAndAMissingFileOnEitherFails) {
  TempDir dir;
  RamFileSystem ram(dir.path() + "/ram");
  if (!ram.mounted()) GTEST_SKIP() << "mounting a ramfs needs root (CAP_SYS_ADMIN)";
  std::vector<std::string> batch;
  for (int k = 0; k < 300; ++k) {
    const std::string folder = dir.path() + (k % 2 == 0 ? "/ram" : "");
    batch.push_back(folder + "/F" + std::to_string(k));
    writeFile(batch.back(), "bytes");
  }
  EXPECT_NO_THROW(syncHostFiles(batch));
  EXPECT_NO_THROW(syncHostFiles({}));

  for (const std::string& folder : std::vector<std::string>{dir.path() + "/ram", dir.path()}) {
    std::vector<std::string> withMissing = batch;
    withMissing.insert(withMissing.begin() + 150, folder + "/MISSING");
    expectFailureNaming(withMissing, folder + "/MISSING");
  }
}

}  // namespace
}  // namespace qrb
