/*
 * Reads a folder through replaceable system calls and throws when a read breaks off, so a partial
 * listing does not pass for a whole one. HostFolder::open turns a path into an object that owns
 * the directory stream until its destructor closes it; next and lookUp both work on that stream.
 * The identity functions instead give no value on failure.
 */
#include "platform/posix/host_folder.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <ctime>

#include "platform/failure.h"

namespace qrb {

// A 32-bit host reads a folder of a 64-bit file system (ext4's directory cookies, XFS,
// NFS) only with 64-bit offsets and numbers; without them readdir and stat fail part-way.
static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8, "build with -D_FILE_OFFSET_BITS=64");
static_assert(sizeof(std::time_t) == 8, "build with -D_TIME_BITS=64");

DIR* FolderReads::open(const char* path) { return ::opendir(path); }

dirent* FolderReads::next(DIR* dir) { return ::readdir(dir); }

int FolderReads::lookUp(int folderFd, const char* name, struct stat& st) {
  return ::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW);
}

FolderReads& hostFolderReads() {
  static FolderReads reads;
  return reads;
}

namespace {

FolderIdentity identity(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FolderIdentity> identityOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return identity(st);
}

std::optional<FolderIdentity> identityOf(DIR* dir) {
  struct stat st;
  if (::fstat(::dirfd(dir), &st) != 0) return std::nullopt;
  return identity(st);
}

std::optional<HostFolder> HostFolder::open(const std::string& host, FolderReads& reads, bool unreadableIsMissing) {
  // opendir fails on an empty path with ENOENT, which would make the current folder look missing.
  const std::string shown = host.empty() ? "." : host;
  DIR* dir = reads.open(shown.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR || (unreadableIsMissing && errno == EACCES)) return std::nullopt;
    throw Failure(systemReason("open folder", shown, errno));
  }
  return HostFolder(dir, shown, reads);
}

HostFolder::HostFolder(HostFolder&& other) noexcept
    : dir_(other.dir_), host_(std::move(other.host_)), reads_(other.reads_) {
  // The moved-from object's destructor must not close the stream a second time.
  other.dir_ = nullptr;
}

HostFolder::~HostFolder() {
  if (dir_ != nullptr) ::closedir(dir_);
}

const dirent* HostFolder::next() {
  for (;;) {
    // readdir returns null both at the end and on failure and leaves errno alone at the end, so an
    // older value would look like a failure.
    errno = 0;
    const dirent* e = reads_->next(dir_);
    if (e == nullptr) {
      if (errno != 0) throw Failure(systemReason("read folder", host_, errno));
      return nullptr;
    }
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    return e;
  }
}

// The name is looked up from the open descriptor, so renaming the folder meanwhile does not
// matter.
bool HostFolder::lookUp(const char* name, struct stat& st) {
  if (reads_->lookUp(fd(), name, st) == 0) return true;
  if (errno == ENOENT) return false;
  // Host "/" and name "a" are shown as "/a", not "//a".
  const bool separated = !host_.empty() && host_.back() == '/';
  throw Failure(systemReason("look up", host_ + (separated ? "" : "/") + name, errno));
}

int HostFolder::fd() const { return ::dirfd(dir_); }

}  // namespace qrb
