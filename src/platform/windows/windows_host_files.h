// WindowsHostFiles: the operations of a Windows host's file system.
#pragma once

#include <map>
#include <string>

#include "platform/host_files.h"

namespace qrb {

// The W functions of the Windows API on host paths (UTF-8 inside the program, UTF-16
// towards the host, long paths through "\\?\"): CreateFileW with the share modes below,
// LockFileEx on the lock files, MoveFileExW, FlushFileBuffers, FindFirstFileExW. A
// reparse point that stands for another name (a symbolic link, a junction) is a link;
// the names Windows gives devices are never opened or made (host_path.h).
//
// Every file is opened sharing reading, writing and deleting with other programs, as a
// POSIX open shares a file: a run's exclusion is its lock (LockFileEx, on the lock file
// beside the file or on a byte of the file far past any data, so that the lock never
// stands in the way of a read or write of the file itself), which like flock is held by
// the open handle and goes with its close. Sharing deletion lets the program replace a
// file that another of its own handles has open.
//
// Reach and the owner of a folder have no POSIX meaning here: who may read a file is the
// access list it inherits from its folder (the board's folders are the sysop's to set),
// the same for a new file and for the one it replaces, so setPermissions changes nothing;
// and there is no root account whose files a board's runs could not replace, so
// otherOwnerWhenRoot never names an owner.
class WindowsHostFiles : public HostFiles {
 public:
  WindowsHostFiles() = default;
  WindowsHostFiles(const WindowsHostFiles&) = delete;
  WindowsHostFiles& operator=(const WindowsHostFiles&) = delete;
  ~WindowsHostFiles() override;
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

 private:
  // An open file: the Windows handle, the host path it was opened by, and the lock file
  // held for it (null when none). FileSystem::Handle is an int: each open gets the next
  // number of this host (never one given before), and the table maps it to the file.
  struct OpenFile {
    void* handle = nullptr;
    std::string path;
    void* lockFile = nullptr;
  };
  OpenFile& openFile(Handle file);
  std::map<Handle, OpenFile> open_;
  Handle next_ = 3;
};

}  // namespace qrb
