// PosixHostFiles: the operations of a POSIX host's file system.
#pragma once

#include <map>
#include <string>

#include "platform/host_files.h"
#include "platform/posix/host_folder.h"
#include "platform/posix/host_syncs.h"
#include "platform/posix/posix_host_probe.h"

namespace qrb {

// The system calls on host paths: open, flock, pread, renameat2 and so on. Names are
// found through the folder reads (host_folder.h), so a read that fails part-way is a
// Failure, never a shorter listing.
class PosixHostFiles : public HostFiles {
 public:
  // Folders are read through `reads`; files and folders are put on disk through `syncs`.
  explicit PosixHostFiles(FolderReads& reads = hostFolderReads(), HostSyncs& syncs = hostSyncs())
      : reads_(reads), syncs_(syncs), probe_(reads) {}
  ~PosixHostFiles() override;
  bool exists(const std::string& hostPath) override { return probe_.exists(hostPath); }
  std::optional<std::vector<std::string>> names(const std::string& hostFolder) override {
    return probe_.names(hostFolder);
  }
  std::string absolutePath(const std::string& path) override;
  std::optional<FolderOwner> otherOwnerWhenRoot(const std::string& folder) override;
  Opened open(const std::string& path, Open how) override;
  Result lock(Handle file, bool wait, bool besideFile) override;
  void setPermissions(Handle file, Reach reach, const std::string& like) override;
  int64_t length(Handle file) override;
  std::string read(Handle file, int64_t offset, size_t count) override;
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override;
  const std::string& pathOf(Handle file) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  Result renameNoReplace(const std::string& from, const std::string& to) override;
  Result makeFolderIn(const std::string& folder, const std::string& sub) override;
  Result moveInto(const std::string& folder, const std::string& name, const std::string& sub,
                  const std::string& target) override;
  void syncData(const std::vector<std::string>& paths) override;
  void syncNames(const std::string& folder) override;
  std::optional<std::string> whyFolderCannotChange(const std::string& folder) override;
  std::optional<std::vector<DirEntry>> list(const std::string& folder) override;
  std::optional<std::vector<DirEntry>> listNames(const std::string& folder) override;

 private:
  FolderReads& reads_;
  HostSyncs& syncs_;
  PosixHostProbe probe_;
  std::map<Handle, std::string> open_;
  // The lock file held for each file locked beside it.
  std::map<Handle, int> lockFiles_;
};

}  // namespace qrb
