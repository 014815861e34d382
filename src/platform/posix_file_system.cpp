#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/data_sync.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/lock_file.h"

namespace qrb {

PosixFileSystem::~PosixFileSystem() {
  for (auto& [fd, path] : open_) ::close(fd);
  for (auto& [fd, lock] : lockFiles_) ::close(lock);
}

std::string PosixFileSystem::hostPath(std::string_view path) { return resolver_.resolve(path); }

namespace {

// Takes the advisory lock of an open file; Exclusive tries once, ExclusiveWait up to 400
// times 5 ms apart. The errno of the last try, 0 when the lock is held.
int takeLock(int fd, Access access) {
  int tries = access == Access::ExclusiveWait ? 400 : 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || --tries == 0) return err;
    ::usleep(5000);
  }
}

bool locked(Access access) { return access == Access::Exclusive || access == Access::ExclusiveWait; }

// New files are open to the board's own account alone; the umask may take more away.
constexpr mode_t kNewFileMode = 0600;

// The lock file of a file opened exclusively (see lock_file.h), beside it and made with
// no access for anyone but the board's own account. flock needs no write access, so a lock taken on the file itself could be held by any account that may read
// it (a log or a configuration readable by others, as earlier versions made them) and
// would then stop every run; the lock file is one that such an account cannot open. -1
// when it cannot be had (a file of that name that is not a regular file, or one this
// account may not open): the file's own lock is taken then, as before there was one.
int openLockFile(const std::string& host) {
  const size_t cut = host.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string() : host.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? host : host.substr(cut + 1);
  const std::string lockPath = folder + lockFileNameFor(name);
  int fd;
  do {
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // A lock file of ours that someone opened to others is closed to them again.
  if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, kNewFileMode);
  return fd;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t reachMode(Reach reach) {
  switch (reach) {
    case Reach::Owner:
      return 0600;
    case Reach::Group:
      return 0640;
    case Reach::Published:
      break;
  }
  return 0644;
}

// The folders the program makes (BAD): the board's account and its group may look in,
// nobody else; only the board's account may add or delete a file there.
constexpr mode_t kNewFolderMode = 0750;

// How a rename that must not replace ended.
enum class NoReplace { Renamed, NameTaken, Refused };

// Renames `from` (in folder descriptor `fromFolder`) to `to` (in `toFolder`) unless an
// entry of that name is there. A file system without the no-replace rename gets a hard
// link, which fails just the same when the name is taken, and the old name deleted. An
// error that `refused` accepts (when given) ends as Refused; any other is a Failure that
// names the two as shown.
NoReplace renameUnlessTaken(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                            const std::string& fromShown, const std::string& toShown,
                            bool (*refused)(int) = nullptr) {
  if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return NoReplace::Renamed;
  if (errno == EEXIST) return NoReplace::NameTaken;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    if (refused && refused(errno)) return NoReplace::Refused;
    throw Failure(systemReason("rename " + fromShown + " to", toShown, errno));
  }
  if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0) {
    if (errno == EEXIST) return NoReplace::NameTaken;
    if (refused && refused(errno)) return NoReplace::Refused;
    throw Failure(systemReason("link " + fromShown + " to", toShown, errno));
  }
  if (::unlinkat(fromFolder, from.c_str(), 0) != 0) throw Failure(systemReason("delete", fromShown, errno));
  return NoReplace::Renamed;
}

}  // namespace

FileSystem::Handle PosixFileSystem::open(std::string_view path, Access access) {
  std::string host = hostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Failure(systemReason("open", host, errno));
  struct stat st;
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure("open " + host + ": not a regular file");
  }
  int lockFile = -1;
  if (locked(access)) {
    lockFile = openLockFile(host);
    if (int err = takeLock(lockFile >= 0 ? lockFile : fd, access); err != 0) {
      ::close(fd);
      if (lockFile >= 0) ::close(lockFile);
      if (err == EWOULDBLOCK) throw Failure("open " + host + ": in use by another program");
      throw Failure(systemReason("lock", host, err));
    }
  }
  open_[fd] = host;
  if (lockFile >= 0) lockFiles_[fd] = lockFile;
  return fd;
}

FileSystem::NoFollowOpen PosixFileSystem::openNoFollow(std::string_view path, OpenFor purpose) {
  const std::string host = hostPath(path);
  // O_NONBLOCK: a FIFO of that name must not hold the run up; it is refused below.
  const int flags = (purpose == OpenFor::Reading ? O_RDONLY : O_RDWR | O_CREAT) | O_NOFOLLOW | O_NONBLOCK |
                    O_NOCTTY | O_CLOEXEC;
  bool writable = purpose == OpenFor::Writing;
  int fd;
  do {
    fd = ::open(host.c_str(), flags, kNewFileMode);
    // Another account's file that this one may read: it is read, not written.
    if (fd < 0 && errno == EACCES && writable) {
      const int readOnly = (flags & ~(O_RDWR | O_CREAT)) | O_RDONLY;
      fd = ::open(host.c_str(), readOnly);
      if (fd >= 0) writable = false;
      if (fd < 0 && errno == ENOENT) errno = EACCES;  // the folder refused the new file
    }
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT && purpose == OpenFor::Reading) return {AtName::Nothing};
    if (errno == ELOOP) return {AtName::Link};
    // A folder opened for writing; a socket, or a device without its driver.
    if (errno == EISDIR || errno == ENXIO || errno == ENODEV) return {AtName::Special};
    throw Failure(systemReason("open", host, errno));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw Failure(systemReason("measure", host, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return {AtName::Special};
  }
  if (int fileFlags = ::fcntl(fd, F_GETFL); fileFlags >= 0) ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
  open_[fd] = host;
  return {AtName::File, fd, writable};
}

std::optional<FileSystem::Handle> PosixFileSystem::create(std::string_view path, Access access) {
  std::string host = hostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throw Failure(systemReason("create", host, errno));
  if (locked(access)) {
    // Between the creation and the lock a run tidying the folder may have taken the new
    // file for one left behind: it holds the lock while it deletes it.
    struct stat st;
    int err = takeLock(fd, access);
    if (err == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) err = EWOULDBLOCK;
    if (err != 0) {
      ::close(fd);
      if (err == EWOULDBLOCK) return std::nullopt;
      throw Failure(systemReason("lock", host, err));
    }
  }
  open_[fd] = host;
  return fd;
}

std::optional<FileSystem::Handle> PosixFileSystem::openUnlessHeld(std::string_view path) {
  std::string host = hostPath(path);
  int fd;
  // O_NONBLOCK: a FIFO of that name must not hold the run up; it is refused below.
  do {
    fd = ::open(host.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Another account's file that this one may read: its lock tells as much.
    if (fd < 0 && errno == EACCES) fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == ENOENT || errno == EACCES)) return std::nullopt;
  if (fd < 0) throw Failure(systemReason("open", host, errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure("open " + host + ": not a regular file");
  }
  if (int err = takeLock(fd, Access::Exclusive); err != 0) {
    ::close(fd);
    if (err == EWOULDBLOCK) return std::nullopt;
    throw Failure(systemReason("lock", host, err));
  }
  open_[fd] = host;
  return fd;
}

void PosixFileSystem::setPermissions(Handle file, Reach reach, std::string_view like) {
  const std::string& host = pathOf(file);
  struct stat old;
  const bool replacing = !like.empty() && ::lstat(hostPath(like).c_str(), &old) == 0 && S_ISREG(old.st_mode);
  mode_t mode = reachMode(reach) & ~currentUmask();
  if (replacing) {
    // The group first (a change of group may clear set-id bits), then the permission
    // bits alone. A group this account is not a member of cannot be given: the file
    // keeps the run's group then.
    if (old.st_gid != ::getegid() && ::fchown(file, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) {
      throw Failure(systemReason("set group of", host, errno));
    }
    // Never writable by every account, whatever an earlier version or umask left.
    mode = old.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH);
  }
  if (::fchmod(file, mode) != 0) throw Failure(systemReason("set mode of", host, errno));
}

const std::string& PosixFileSystem::pathOf(Handle file) {
  auto it = open_.find(file);
  if (it == open_.end()) throw Failure("file handle " + std::to_string(file) + " is not open");
  return it->second;
}

int64_t PosixFileSystem::length(Handle file) {
  const std::string& host = pathOf(file);
  struct stat st;
  if (::fstat(file, &st) != 0) throw Failure(systemReason("measure", host, errno));
  return st.st_size;
}

std::string PosixFileSystem::read(Handle file, int64_t offset, size_t count) {
  const std::string& host = pathOf(file);
  if (offset < 0) throw Failure("read " + host + ": negative offset");
  std::string out(count, '\0');
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(file, out.data() + done, count - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(systemReason("read", host, errno));
    if (n == 0) break;  // the rest reads as zero bytes
    done += static_cast<size_t>(n);
  }
  return out;
}

void PosixFileSystem::write(Handle file, int64_t offset, std::string_view bytes) {
  const std::string& host = pathOf(file);
  if (offset < 0) throw Failure("write " + host + ": negative offset");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(file, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(systemReason("write", host, errno));
    if (n == 0) throw Failure("write " + host + ": nothing written");
    done += static_cast<size_t>(n);
  }
}

void PosixFileSystem::close(Handle file) {
  std::string host = pathOf(file);
  open_.erase(file);
  if (auto lock = lockFiles_.find(file); lock != lockFiles_.end()) {
    ::close(lock->second);
    lockFiles_.erase(lock);
  }
  if (::close(file) != 0 && errno != EINTR) throw Failure(systemReason("close", host, errno));
}

void PosixFileSystem::remove(std::string_view path) {
  std::string host = hostPath(path);
  if (::unlink(host.c_str()) != 0) throw Failure(systemReason("delete", host, errno));
}

void PosixFileSystem::rename(std::string_view from, std::string_view to) {
  std::string a = hostPath(from);
  std::string b = hostPath(to);
  if (::rename(a.c_str(), b.c_str()) != 0) throw Failure(systemReason("rename " + a + " to", b, errno));
}

void PosixFileSystem::renameExact(std::string_view from, std::string_view to) {
  std::string a = hostPath(from);
  std::string b(to);
  if (b.find('\0') != std::string::npos) throw Failure("rename " + a + " to " + b + ": the path holds a NUL byte");
  if (::rename(a.c_str(), b.c_str()) != 0) throw Failure(systemReason("rename " + a + " to", b, errno));
}

bool PosixFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  const std::string a = hostPath(from);
  const std::string b = hostPath(to);
  return renameUnlessTaken(AT_FDCWD, a, AT_FDCWD, b, a, b) == NoReplace::Renamed;
}

void PosixFileSystem::syncData(const std::vector<std::string>& paths) {
  std::vector<std::string> hosts;
  hosts.reserve(paths.size());
  for (const std::string& path : paths) hosts.push_back(hostPath(path));
  syncHostFiles(hosts, syncs_);
}

void PosixFileSystem::syncNames(std::string_view folder) {
  syncHostFolder(folder.empty() ? std::string(".") : hostPath(joinPath(folder, "")), syncs_);
}

bool PosixFileSystem::exists(std::string_view path) {
  bool found = false;
  resolver_.resolve(path, &found);
  return found;
}

std::optional<std::string> PosixFileSystem::whyFolderCannotChange(std::string_view folder) {
  const std::string host = folder.empty() ? std::string(".") : hostPath(joinPath(folder, ""));
  // The effective account's access, as an unlink or a new file would need it.
  if (::faccessat(AT_FDCWD, host.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::optional<std::vector<DirEntry>> PosixFileSystem::list(std::string_view directory) {
  std::optional<HostFolder> folder = HostFolder::open(hostPath(directory), reads_);
  if (!folder) return std::nullopt;
  std::vector<DirEntry> entries;
  while (const dirent* e = folder->next()) {
    struct stat st;
    // The entry itself: a link to a file is not shown as that file. One deleted since
    // the folder was read is not listed.
    if (!folder->lookUp(e->d_name, st)) continue;
    DirEntry entry;
    entry.name = e->d_name;
    entry.directory = S_ISDIR(st.st_mode);
    entry.regular = S_ISREG(st.st_mode);
    entry.size = st.st_size;
    entry.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::vector<DirEntry>> PosixFileSystem::listNames(std::string_view directory) {
  std::optional<HostFolder> folder = HostFolder::open(hostPath(directory), reads_);
  if (!folder) return std::nullopt;
  std::vector<DirEntry> entries;
  // Room for as many entries as the folder's size suggests (on ext4 a stored message's
  // name takes about 24 bytes of its folder), so that a folder of thousands is not
  // copied over and over as it grows.
  struct stat self;
  if (::fstat(folder->fd(), &self) == 0 && self.st_size > 0) {
    entries.reserve(static_cast<size_t>(std::min<off_t>(self.st_size / 24, 1 << 20)));
  }
  while (const dirent* e = folder->next()) {
    bool directory, regular;
    if (e->d_type != DT_UNKNOWN) {
      directory = e->d_type == DT_DIR;
      regular = e->d_type == DT_REG;
    } else {
      // A file system that keeps no kinds in its folders: the entry itself tells.
      struct stat st;
      if (!folder->lookUp(e->d_name, st)) continue;
      directory = S_ISDIR(st.st_mode);
      regular = S_ISREG(st.st_mode);
    }
    DirEntry& entry = entries.emplace_back();
    entry.name = e->d_name;
    entry.directory = directory;
    entry.regular = regular;
  }
  return entries;
}

std::pair<std::string, std::string> PosixFileSystem::listedParts(std::string_view path) {
  const size_t cut = path.find_last_of("\\/");
  std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
    throw Failure("refused \"" + std::string(path.substr(0, path.find('\0'))) + "\": it names no file");
  }
  // The folder named with its separator is the folder itself ("/" alone is the root).
  std::string folder = cut == std::string_view::npos ? std::string(".") : hostPath(path.substr(0, cut + 1));
  return {folder, name};
}

std::optional<FileSystem::Handle> PosixFileSystem::openListed(std::string_view path) {
  auto [folder, name] = listedParts(path);
  const std::string host = childPath(folder, name);
  int fd;
  do {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Gone, a symbolic link (ELOOP), or a socket or device without a reader (ENXIO).
    if (errno == ENOENT || errno == ELOOP || errno == ENXIO || errno == ENODEV) return std::nullopt;
    throw Failure(systemReason("open", host, errno));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    throw Failure(systemReason("measure", host, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  open_[fd] = host;
  return fd;
}

namespace {

// The reasons a folder cannot take a file moved into it: no access, a read-only or full
// file system, a folder too full of names, a folder on another file system.
bool cannotTake(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT || err == EMLINK ||
         err == EXDEV;
}

// Closes a descriptor when it goes.
struct FolderFd {
  int fd;
  ~FolderFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> PosixFileSystem::moveAside(std::string_view path, std::string_view folderName) {
  auto [folder, name] = listedParts(path);
  const std::string aside(folderName);
  FolderFd base{::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (base.fd < 0) throw Failure(systemReason("open", folder, errno));
  const std::string asideHost = childPath(folder, aside);
  // A folder that cannot be made, or cannot take the file (no access, a read-only or
  // full file system), leaves the file where it is.
  if (::mkdirat(base.fd, aside.c_str(), kNewFolderMode) != 0 && errno != EEXIST) return std::nullopt;
  // The folder itself, never what a link of that name points to.
  FolderFd into{::openat(base.fd, aside.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (into.fd < 0) {
    if (errno == ENOTDIR || errno == ELOOP || errno == EACCES) return std::nullopt;
    throw Failure(systemReason("open", asideHost, errno));
  }
  // A folder of ours that an earlier version made open to every account is closed to
  // them again: nobody else may add or delete the refused files.
  struct stat st;
  if (::fstat(into.fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & S_IWOTH) != 0) {
    ::fchmodat(base.fd, aside.c_str(), st.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH), AT_SYMLINK_NOFOLLOW);
  }
  constexpr int kMostSuffixes = 999;
  for (int k = 0; k <= kMostSuffixes; ++k) {
    const std::string target = k == 0 ? name : name + "." + std::to_string(k);
    const NoReplace moved = renameUnlessTaken(base.fd, name, into.fd, target, childPath(folder, name),
                                              childPath(asideHost, target), cannotTake);
    if (moved == NoReplace::Renamed) return aside + "/" + target;
    if (moved == NoReplace::Refused) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qrb
