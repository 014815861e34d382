// PosixFileSystem: the files of the program on a POSIX host.
#pragma once

#include <map>
#include <string>

#include "platform/file_system.h"
#include "platform/host_folder.h"
#include "platform/host_probe.h"
#include "platform/host_syncs.h"
#include "platform/path_resolver.h"

namespace qrb {

// The system calls on host paths. Every path given is first turned into a host path by
// the resolver (DOS drives, "\" separators, names in any case; see path_resolver.h),
// afresh on every call.
class PosixFileSystem : public FileSystem {
 public:
  // Folders are read through `reads`; files and folders are put on disk through `syncs`.
  explicit PosixFileSystem(FolderReads& reads = hostFolderReads(), HostSyncs& syncs = hostSyncs())
      : reads_(reads), syncs_(syncs), probe_(reads) {}
  ~PosixFileSystem() override;
  std::string hostPath(std::string_view path) override;
  std::vector<std::string> caseTwins(std::string_view path) override { return resolver_.caseTwins(path); }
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
  std::optional<std::vector<DirEntry>> listNames(std::string_view directory) override;
  std::optional<Handle> openListed(std::string_view path) override;
  NoFollowOpen openNoFollow(std::string_view path, OpenFor purpose) override;
  std::optional<std::string> moveAside(std::string_view path, std::string_view folderName) override;

 private:
  // The host folder of `path` (resolved as for open) and its last name exactly as written.
  std::pair<std::string, std::string> listedParts(std::string_view path);
  FolderReads& reads_;
  HostSyncs& syncs_;
  PosixHostProbe probe_;
  PathResolver resolver_{probe_};
  const std::string& pathOf(Handle file);
  std::map<Handle, std::string> open_;
  // The lock file held for each file opened exclusively with open.
  std::map<Handle, int> lockFiles_;
};

}  // namespace qrb
