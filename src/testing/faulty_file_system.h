// FaultyFileSystem: a file system that fails its n-th operation, for fault tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "testing/disk_model.h"

namespace qrb {

// Passes every operation to another file system and counts it (hostPath, caseTwins,
// absolutePath and otherOwnerWhenRoot, which only look, are not operations). The
// operation numbered failAt (from 1) throws Failure instead of running;
// the operation numbered killAfter runs and then the process is killed (killOwnProcess: SIGKILL on POSIX), as a
// power cut or kill -9 would stop it.
//
// With a DiskModel to keep, every operation is also told to the model; cutPowerAfter(n)
// then keeps, right after operation n, the states a power cut at that moment may leave
// on disk, and the run goes on as if nothing happened.
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner, long failAt = 0) : inner_(inner), failAt_(failAt) {}
  std::string hostPath(std::string_view path) override { return inner_.hostPath(path); }
  std::vector<std::string> caseTwins(std::string_view path) override { return inner_.caseTwins(path); }
  std::string absolutePath(std::string_view hostPath) override { return inner_.absolutePath(hostPath); }
  std::optional<FolderOwner> otherOwnerWhenRoot(std::string_view folder) override {
    return inner_.otherOwnerWhenRoot(folder);
  }
  Handle open(std::string_view path, Access access) override;
  std::optional<Handle> create(std::string_view path, Access access) override;
  std::optional<Handle> openUnlessHeld(std::string_view path) override;
  void setPermissions(Handle file, Reach reach, std::string_view like) override;
  int64_t length(Handle file) override;
  std::string read(Handle file, int64_t offset, size_t count) override;
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override;
  void remove(std::string_view path) override;
  void rename(std::string_view from, std::string_view to) override;
  void renameExact(std::string_view from, std::string_view to) override;
  bool renameNoReplace(std::string_view from, std::string_view to) override;
  void syncData(const std::vector<std::string>& paths) override;
  void syncNames(std::string_view folder) override;
  bool exists(std::string_view path) override;
  std::optional<std::string> whyFolderCannotChange(std::string_view folder) override;
  std::optional<std::vector<DirEntry>> list(std::string_view directory) override;
  std::optional<Handle> openListed(std::string_view path) override;
  NoFollowOpen openNoFollow(std::string_view path, OpenFor purpose) override;
  std::optional<std::string> moveAside(std::string_view path, std::string_view folderName) override;
  std::optional<std::vector<DirEntry>> listNames(std::string_view directory) override;

  long operations() const { return count_; }
  // From now on keeps every operation, as failed() and cutOperation() name it (a rename
  // with " to " and the host path it gives), in order: recorded()[n - 1] is operation n.
  void record() { recording_ = true; }
  const std::vector<std::string>& recorded() const { return recorded_; }
  void failAt(long n) { failAt_ = n; }
  void killAfter(long n) { killAfter_ = n; }
  void keepDisk(DiskModel& disk) { disk_ = &disk; }
  void cutPowerAfter(long n) { cutAfter_ = n; }
  const std::vector<DiskState>& cutStates() const { return cutStates_; }
  // The files as the run saw them at the cut.
  const DiskState& cutSeen() const { return cutSeen_; }
  // The operation after which the power was cut, with the host path it was on.
  const std::string& cutOperation() const { return cutOperation_; }
  // The operation that failed ("" when none did), with the host path it was on.
  const std::string& failed() const { return failed_; }

 private:
  void count(const std::string& what);
  // Right after the operation just counted: the kill or the cut it is armed with.
  struct AfterOperation {
    FaultyFileSystem& files;
    long number;
    ~AfterOperation();
  };
  AfterOperation after() { return AfterOperation{*this, count_}; }
  std::string pathOf(Handle file) const;
  // Adds the target to the rename just recorded.
  void recordTarget(std::string_view target);
  // Counts an operation that opens `path` (as `verb`), runs `openOnInner` and remembers
  // the host path of the handle it gives, for the operations on that handle.
  template <typename OpenOnInner>
  std::optional<Handle> countedOpen(const char* verb, std::string_view path, OpenOnInner openOnInner);
  FileSystem& inner_;
  long failAt_;
  long killAfter_ = 0;
  long cutAfter_ = 0;
  DiskModel* disk_ = nullptr;
  std::vector<DiskState> cutStates_;
  DiskState cutSeen_;
  std::string lastOperation_, cutOperation_;
  long count_ = 0;
  bool recording_ = false;
  std::vector<std::string> recorded_;
  std::string failed_;
  std::map<Handle, std::string> paths_;
};

}  // namespace qrb
