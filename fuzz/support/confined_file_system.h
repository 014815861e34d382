// ConfinedFileSystem: a file system that refuses every path outside one host folder.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qrb::fuzz {

// Passes every operation to another file system, but a path whose host form resolves
// (after following links) to a place outside `root` is a Failure before anything is
// touched. Fuzzed configurations name folders freely; this keeps a fuzzing run from
// writing or deleting anything on the host beyond its own board.
class ConfinedFileSystem : public FileSystem {
 public:
  ConfinedFileSystem(FileSystem& inner, std::string root);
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
  int64_t length(Handle file) override { return inner_.length(file); }
  std::string read(Handle file, int64_t offset, size_t count) override { return inner_.read(file, offset, count); }
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override { inner_.close(file); }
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

  // True when the path resolves to the root or below it.
  bool inside(std::string_view path);

 private:
  // The same for a host path taken as written, not looked up in any case.
  bool insideHost(std::string host);
  void check(std::string_view path);
  FileSystem& inner_;
  std::string root_;
};

}  // namespace qrb::fuzz
