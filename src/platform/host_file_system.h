// HostFileSystem: the program's rules for its files, over the operations of a host.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/path_resolver.h"

namespace qrb {

// Every path given is first turned into a host path by the case rule (DOS drives, "\"
// separators, names in any case; see path_resolver.h), afresh on every call; then the
// host does the rest. What may be opened as listed, how the files of other accounts'
// folders are opened, the names a refused file gets in BAD and how a lock is taken are
// decided here, so that every host keeps them alike.
class HostFileSystem : public FileSystem {
 public:
  explicit HostFileSystem(HostFiles& host) : host_(host), resolver_(host) {}
  std::string hostPath(std::string_view path) override { return resolver_.resolve(path); }
  std::vector<std::string> caseTwins(std::string_view path) override { return resolver_.caseTwins(path); }
  std::string absolutePath(std::string_view hostPath) override { return host_.absolutePath(std::string(hostPath)); }
  std::optional<FolderOwner> otherOwnerWhenRoot(std::string_view folder) override {
    return host_.otherOwnerWhenRoot(folderPath(folder));
  }
  Handle open(std::string_view path, Access access) override;
  std::optional<Handle> create(std::string_view path, Access access) override;
  std::optional<Handle> openUnlessHeld(std::string_view path) override;
  void setPermissions(Handle file, Reach reach, std::string_view like) override;
  int64_t length(Handle file) override { return host_.length(file); }
  std::string read(Handle file, int64_t offset, size_t count) override { return host_.read(file, offset, count); }
  void write(Handle file, int64_t offset, std::string_view bytes) override { host_.write(file, offset, bytes); }
  void close(Handle file) override { host_.close(file); }
  void remove(std::string_view path) override { host_.remove(hostPath(path)); }
  void rename(std::string_view from, std::string_view to) override;
  void renameExact(std::string_view from, std::string_view to) override;
  bool renameNoReplace(std::string_view from, std::string_view to) override;
  void syncData(const std::vector<std::string>& paths) override;
  void syncNames(std::string_view folder) override { host_.syncNames(folderPath(folder)); }
  bool exists(std::string_view path) override;
  std::optional<std::string> whyFolderCannotChange(std::string_view folder) override {
    return host_.whyFolderCannotChange(folderPath(folder));
  }
  std::optional<std::vector<DirEntry>> list(std::string_view directory) override {
    return host_.list(hostPath(directory));
  }
  std::optional<std::vector<DirEntry>> listNames(std::string_view directory) override {
    return host_.listNames(hostPath(directory));
  }
  std::optional<Handle> openListed(std::string_view path) override;
  NoFollowOpen openNoFollow(std::string_view path, OpenFor purpose) override;
  std::optional<std::string> moveAside(std::string_view path, std::string_view folderName) override;

 private:
  // The host folder of a configured folder ("" is the current folder, ".").
  std::string folderPath(std::string_view folder);
  // The host folder of `path` (resolved as for open) and its last name exactly as written.
  std::pair<std::string, std::string> listedParts(std::string_view path);
  HostFiles& host_;
  PathResolver resolver_;
};

}  // namespace qrb
