// MemoryHostFiles: a host whose files and folders live in memory, for tests of the logic.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace qrb {

// Folders, regular files, symbolic links and special files (a FIFO, say) held in memory,
// behind the same host operations as the real host, so that a test of the program's
// logic runs on any machine and leaves nothing behind. Host paths are as on POSIX: "/"
// is the root, a relative path starts at the current folder, a link is followed in the
// folders of a path (and at its end only where the operation follows one). One account
// owns everything (root only when a test says so, and then what it gives another account
// is that account's); a folder marked with denyChanges refuses new, deleted and renamed
// names as a folder this account may not write would, a file marked with denyWrites
// refuses to be opened for writing. Locks are the file's own and held
// only between the handles of this one object: there is no other process. Nothing is
// ever lost: a sync only counts.
class MemoryHostFiles : public HostFiles {
 public:
  // The host with an empty root, the current folder `current` (made, with its parents).
  explicit MemoryHostFiles(const std::string& current = "/");

  bool exists(const std::string& hostPath) override;
  std::optional<std::vector<std::string>> names(const std::string& hostFolder) override;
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

  // For a test to lay out and read back its files (host paths; folders made as needed).
  void makeFolder(const std::string& path);
  void writeFile(const std::string& path, const std::string& bytes);
  void makeLink(const std::string& path, const std::string& target);
  void makeSpecial(const std::string& path);
  // Takes the entry at the path away, a folder with all it holds.
  void removeEntry(const std::string& path);
  // The bytes of a regular file (a link followed), nothing when there is none.
  std::optional<std::string> readFile(const std::string& path);
  // The permission bits a file was given (0600 for one made and never given any).
  std::optional<int> modeOf(const std::string& path);
  void denyChanges(const std::string& folder, bool denied = true);
  // A file this account may read but not write (another account's), as the opens see it.
  void denyWrites(const std::string& file);
  // The program runs as root from now on (`root`), or as the one account again.
  void runAsRoot(bool root = true) { asRoot_ = root; }
  // The entry at the path (a link followed) belongs to another account from now on.
  void giveTo(const std::string& path, const FolderOwner& owner);
  // The time given to what is written from now on (nanoseconds since 1970).
  void setTime(int64_t ns) { now_ = ns; }
  int64_t time() const { return now_; }
  // The files and folders synced so far, in order.
  const std::vector<std::string>& synced() const { return synced_; }
  int openHandles() const { return static_cast<int>(handles_.size()); }

 private:
  enum class Kind { Folder, File, Link, Special };
  struct Node {
    Kind kind = Kind::File;
    std::string data;    // a file's bytes
    std::string target;  // a link's target
    std::map<std::string, std::shared_ptr<Node>> entries;  // a folder's
    int mode = 0600;
    int64_t modifiedNs = 0;
    int names = 0;  // the folders that hold it
    bool denied = false;  // a folder that refuses changes to its names, a file its writes
    std::optional<Handle> lockedBy;
    std::optional<FolderOwner> owner;  // another account's, when given to one
  };
  using NodePtr = std::shared_ptr<Node>;
  // Where a path ends: the folder that holds its last name, the name, and the entry
  // (null when missing). `folder` is null when a folder of the path is missing; `error`
  // is then the errno of the walk.
  struct Place {
    NodePtr folder;
    std::string name;
    NodePtr node;
    int error = 0;
  };
  Place walk(const std::string& path, bool followLast) const;
  // The folder a path names (links followed); a Failure of `verb` when it is none.
  NodePtr folderOrFail(const char* verb, const std::string& path) const;
  NodePtr newNode(Kind kind, int mode);
  void link(const NodePtr& folder, const std::string& name, const NodePtr& node);
  void unlink(const NodePtr& folder, const std::string& name);
  // The place of a path whose folders are made when missing (for a test's layout).
  Place madePlace(const std::string& path);
  // Renames unless `replace` is false and the name is taken (then false).
  bool renameEntry(const std::string& from, const std::string& to, bool replace);
  struct OpenFile {
    NodePtr node;
    std::string path;
    bool writable = false;
  };
  OpenFile& handle(Handle file);

  NodePtr root_;
  std::string current_;
  std::map<Handle, OpenFile> handles_;
  Handle nextHandle_ = 3;
  int64_t now_ = 952265253LL * 1000000000LL;  // 5 March 2000, 14:07:33
  std::vector<std::string> synced_;
  bool asRoot_ = false;
};

}  // namespace qrb
