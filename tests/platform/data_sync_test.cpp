#include "platform/posix/data_sync.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "testing/posix/recorded_syncs.h"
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

std::vector<std::string> callsOf(const RecordedSyncs& syncs, const std::string& root) {
  std::vector<std::string> out;
  for (const RecordedSyncs::Call& call : syncs.calls()) {
    out.push_back(call.name + " " + (call.host.rfind(root, 0) == 0 ? call.host.substr(root.size()) : call.host));
  }
  return out;
}

// The calls a batch of three files on one file system gets, by the kind of file system
// the host tells: one syncfs where that file system's own sync writes out every file
// and flushes the disk; anywhere else each file's writing out started, then each file
// waited for.
TEST(DataSyncTest, EachKindOfFileSystemGetsTheSyncsThatPutItsFilesOnDisk) {
  const struct {
    const char* name;
    unsigned long kind;  // statfs's f_type
    bool trusted;
  } kinds[] = {
      {"ext4", 0xEF53UL, true},          {"XFS", 0x58465342UL, true},    {"Btrfs", 0x9123683EUL, true},
      {"F2FS", 0xF2F52010UL, true},      {"tmpfs", 0x01021994UL, true},  {"NFS", 0x6969UL, false},
      {"FAT", 0x4D44UL, false},          {"exFAT", 0x2011BAB0UL, false}, {"NTFS", 0x7366746EUL, false},
      {"FUSE", 0x65735546UL, false},     {"SMB", 0xFE534D42UL, false},   {"ramfs", 0x858458F6UL, false},
  };
  TempDir dir;
  std::vector<std::string> batch;
  for (const char* name : {"/A", "/B", "/C"}) {
    batch.push_back(dir.path() + name);
    writeFile(batch.back(), "bytes");
  }
  const std::vector<std::string> whole = {"syncfs /A"};
  const std::vector<std::string> each = {"sync_file_range /A", "sync_file_range /B", "sync_file_range /C",
                                         "fdatasync /A",       "fdatasync /B",       "fdatasync /C"};
  for (const auto& k : kinds) {
    RecordedSyncs syncs;
    syncs.tellKindAs(k.kind);
    EXPECT_NO_THROW(syncHostFiles(batch, syncs)) << k.name;
    EXPECT_EQ(callsOf(syncs, dir.path()), k.trusted ? whole : each) << k.name;
  }
}

// A sync the host reports failed is a failure naming the file or folder and the host's
// reason; writing out that could not be started is not (the wait after it tells), nor a
// folder whose file system cannot sync it on its own (EINVAL).
TEST(DataSyncTest, ASyncThatFailsIsAFailureNamingWhatWasNotPutOnDisk) {
  constexpr unsigned long kExt4 = 0xEF53UL, kNfs = 0x6969UL;
  const struct {
    const char* what;
    unsigned long kind;
    bool folder;  // the folder's names synced, not the batch
    long failAt;  // the call that fails
    int error;
    const char* named;  // what the failure names; null when there is no failure
  } rows[] = {
      {"syncfs of the batch", kExt4, false, 1, EIO, "/A"},
      {"syncfs of the batch, the disk full", kExt4, false, 1, ENOSPC, "/A"},
      {"fdatasync of the second file", kNfs, false, 5, EIO, "/B"},
      {"fdatasync of the third file, the disk full", kNfs, false, 6, ENOSPC, "/C"},
      {"sync_file_range of the first file", kNfs, false, 1, EIO, nullptr},
      {"fsync of the folder", kExt4, true, 1, EIO, "/"},
      {"fsync of the folder, the disk full", kExt4, true, 1, ENOSPC, "/"},
      {"fsync of a folder its file system cannot sync", kExt4, true, 1, EINVAL, nullptr},
  };
  TempDir dir;
  std::vector<std::string> batch;
  for (const char* name : {"/A", "/B", "/C"}) {
    batch.push_back(dir.path() + name);
    writeFile(batch.back(), "bytes");
  }
  for (const auto& row : rows) {
    RecordedSyncs syncs;
    syncs.tellKindAs(row.kind);
    syncs.failAt(row.failAt, row.error);
    std::string failure;
    try {
      if (row.folder) {
        syncHostFolder(dir.path() + "/", syncs);
      } else {
        syncHostFiles(batch, syncs);
      }
    } catch (const Failure& f) {
      failure = f.what();
    }
    ASSERT_GE(static_cast<long>(syncs.calls().size()), row.failAt) << row.what;
    if (row.named == nullptr) {
      EXPECT_EQ(failure, "") << row.what;
      continue;
    }
    EXPECT_NE(failure.find(dir.path() + row.named + ": " + std::strerror(row.error)), std::string::npos)
        << row.what << ": " << failure;
  }
}

}  // namespace
}  // namespace qrb
