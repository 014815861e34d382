// HostFolder: a host folder read entry by entry, where every read that fails is a Failure.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qrb {

// The system calls that read a folder. The real ones are opendir, readdir and fstatat
// (the entry itself, a link not followed); fault tests put others in their place to make
// a read fail part-way, as a 32-bit host or a network file system can.
class FolderReads {
 public:
  virtual ~FolderReads() = default;
  // The open folder, or nullptr with errno set.
  virtual DIR* open(const char* path);
  // The next entry, or nullptr with errno 0 at the end and errno set on failure.
  virtual dirent* next(DIR* dir);
  // 0 with `st` filled, or -1 with errno set; `name` is a path of its own when
  // `folderFd` is AT_FDCWD.
  virtual int lookUp(int folderFd, const char* name, struct stat& st);
};

// The real system calls.
FolderReads& hostFolderReads();

// Which folder an open folder or a path is, however it is reached (device and inode).
struct FolderIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};
// Nothing when the path cannot be looked up.
std::optional<FolderIdentity> identityOf(const std::string& path);
std::optional<FolderIdentity> identityOf(DIR* dir);

class HostFolder {
 public:
  // Opens a folder; nothing when the path is missing or is no folder (ENOENT, ENOTDIR),
  // a Failure when the folder is there but cannot be opened. `unreadableIsMissing` also
  // takes a folder that may be searched but not read (EACCES) as nothing.
  static std::optional<HostFolder> open(const std::string& host, FolderReads& reads,
                                        bool unreadableIsMissing = false);
  HostFolder(HostFolder&& other) noexcept;
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;
  HostFolder& operator=(HostFolder&&) = delete;
  ~HostFolder();

  // The next entry, "." and ".." left out; nullptr at the end. A read that fails is a
  // Failure: a folder is never taken for shorter than it is.
  const dirent* next();
  // The entry itself (a link not followed) into `st`; false when it went away after it
  // was read; any other failure (a size or date that does not fit, say) is a Failure.
  bool lookUp(const char* name, struct stat& st);
  // The descriptor of the open folder.
  int fd() const;

 private:
  HostFolder(DIR* dir, std::string host, FolderReads& reads) : dir_(dir), host_(std::move(host)), reads_(&reads) {}
  DIR* dir_;
  std::string host_;
  FolderReads* reads_;
};

}  // namespace qrb
