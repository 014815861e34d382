#include "platform/folder_names.h"

#include <algorithm>

#include "platform/dos_path.h"

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#endif

namespace qrb {

#ifdef __linux__
namespace {

constexpr uint32_t kNoticesWanted = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change is made by this machine's kernel, so that a notice
// comes for it: local disks and memory. Network file systems are left out.
bool isLocalFileSystem(int folderFd) {
  struct statfs info;
  if (::fstatfs(folderFd, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x3153464A:  // jfs
    case 0x2FC12FC1:  // zfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x794C7630:  // overlayfs
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
      return true;
    default:
      return false;
  }
}

// Reads the names of the open folder, or false when it cannot be read.
template <typename Names>
bool readNames(int folderFd, Names& names) {
  int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string fold = upperAscii(name);
    names.emplace(std::move(fold), std::move(name));
  }
  bool complete = errno == 0;
  ::closedir(dir);
  return complete;
}

}  // namespace

FolderNames::FolderNames() = default;

FolderNames::~FolderNames() {
  if (notices_ >= 0) ::close(notices_);
}

int FolderNames::follow(const std::string& host, int folderFd, dev_t device, ino_t inode) {
  if (folderFd < 0 || !isLocalFileSystem(folderFd)) return -1;
  if (notices_ < 0) {
    notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices_ < 0) return -1;
  }
  takeNotices();
  // The watch is set before the folder is read, so that nothing made in between is
  // missed; the notices of it that arrive are applied on top of what was read.
  int handle = ::inotify_add_watch(notices_, host.c_str(), kNoticesWanted);
  if (handle < 0) return -1;
  if (folders_.count(handle) != 0) return handle;  // the same folder by another text
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode) {
    ::inotify_rm_watch(notices_, handle);  // the path no longer leads to that folder
    return -1;
  }
  auto& names = folders_[handle];
  if (!readNames(folderFd, names)) {
    stopFollowing(handle);
    return -1;
  }
  return handle;
}

bool FolderNames::spellingsOf(int handle, std::string_view name, std::vector<std::string>& spellings) {
  takeNotices();
  spellings.clear();
  auto folder = folders_.find(handle);
  if (folder == folders_.end()) return false;
  auto [first, last] = folder->second.equal_range(upperAscii(name));
  for (auto it = first; it != last; ++it) spellings.push_back(it->second);
  std::sort(spellings.begin(), spellings.end());
  return true;
}

void FolderNames::takeNotices() {
  if (notices_ < 0 || folders_.empty()) return;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(notices_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      stopAll();  // notices can no longer be read: nothing followed can be trusted
      return;
    }
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* nameStart = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        stopAll();  // notices were lost
        return;
      }
      auto folder = folders_.find(event.wd);
      if (folder == folders_.end()) continue;
      if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
        stopFollowing(event.wd);
        continue;
      }
      if (event.len == 0) continue;
      std::string name(nameStart, ::strnlen(nameStart, event.len));
      std::string fold = upperAscii(name);
      Names& names = folder->second;
      auto [first, last] = names.equal_range(fold);
      auto known = std::find_if(first, last, [&](const auto& entry) { return entry.second == name; });
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        if (known == last) names.emplace(std::move(fold), std::move(name));
      } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
        if (known != last) names.erase(known);
      }
    }
    // A buffer that was not nearly filled held every notice there was.
    if (static_cast<size_t>(n) < sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1) return;
  }
}

void FolderNames::stopFollowing(int handle) {
  ::inotify_rm_watch(notices_, handle);
  folders_.erase(handle);
}

void FolderNames::stopAll() {
  for (auto& [handle, names] : folders_) ::inotify_rm_watch(notices_, handle);
  folders_.clear();
}

#else  // no change notices on this host: nothing is followed

FolderNames::FolderNames() = default;
FolderNames::~FolderNames() = default;
int FolderNames::follow(const std::string&, int, dev_t, ino_t) { return -1; }
bool FolderNames::spellingsOf(int, std::string_view, std::vector<std::string>&) { return false; }
void FolderNames::takeNotices() {}
void FolderNames::stopFollowing(int) {}
void FolderNames::stopAll() {}

#endif

}  // namespace qrb
