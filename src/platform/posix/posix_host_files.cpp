#include "platform/posix/posix_host_files.h"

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

#include "platform/current_folder.h"
#include "platform/posix/data_sync.h"
#include "platform/error_outcome.h"
#include "platform/failure.h"
#include "platform/posix/folder_owner.h"
#include "platform/lock_file.h"
#include "platform/path_resolver.h"

namespace qrb {

std::string PosixHostFiles::absolutePath(const std::string& path) { return absoluteHostPath(path); }

std::optional<FolderOwner> PosixHostFiles::otherOwnerWhenRoot(const std::string& folder) {
  return qrb::otherOwnerWhenRoot(folder);
}

PosixHostFiles::~PosixHostFiles() {
  for (auto& [fd, path] : open_) ::close(fd);
  for (auto& [fd, lock] : lockFiles_) ::close(lock);
}

namespace {

// Takes the advisory lock of an open file, once or (waiting) up to 400 times 5 ms apart.
// The errno of the last try, 0 when the lock is held.
int takeLock(int fd, bool wait) {
  int tries = wait ? 400 : 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || --tries == 0) return err;
    ::usleep(5000);
  }
}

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

namespace {

using Outcome = HostFiles::Outcome;

HostFiles::Opened refusedOpen(const char* verb, const std::string& host, int err) {
  return {errorOutcome(err), -1, systemReason(verb, host, err)};
}

HostFiles::Result done() { return {Outcome::Done, {}}; }

// Closes a descriptor when it goes.
struct FolderFd {
  int fd;
  ~FolderFd() {
    if (fd >= 0) ::close(fd);
  }
};

// The reasons a folder cannot take a file moved into it: no access, a read-only or full
// file system, a folder too full of names, a folder on another file system.
bool cannotTake(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT || err == EMLINK ||
         err == EXDEV;
}

}  // namespace

HostFiles::Opened PosixHostFiles::open(const std::string& host, Open how) {
  int flags = O_CLOEXEC;
  switch (how) {
    case Open::ReadWriteOrNew:
      flags |= O_RDWR | O_CREAT;
      break;
    case Open::New:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case Open::ReadWriteExisting:
      flags |= O_RDWR | O_NOFOLLOW | O_NONBLOCK;
      break;
    case Open::ReadExisting:
      flags |= O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
      break;
    case Open::ReadWriteOrNewNoFollow:
      flags |= O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
      break;
  }
  // O_NONBLOCK: a FIFO of that name must not hold the run up; it is refused below.
  int fd;
  do {
    fd = ::open(host.c_str(), flags, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return refusedOpen(how == Open::New ? "create" : "open", host, errno);
  struct stat st;
  const bool measured = ::fstat(fd, &st) == 0;
  // A no-follow open must see what it opened; the others open what they name.
  const bool noFollow = how != Open::ReadWriteOrNew && how != Open::New;
  if (!measured && noFollow) {
    const int err = errno;
    ::close(fd);
    return {Outcome::Failed, -1, systemReason("measure", host, err)};
  }
  if (measured && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {Outcome::NotFile, -1, "open " + host + ": not a regular file"};
  }
  if ((flags & O_NONBLOCK) != 0) {
    if (int fileFlags = ::fcntl(fd, F_GETFL); fileFlags >= 0) ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
  }
  open_[fd] = host;
  return {Outcome::Done, fd, {}};
}

HostFiles::Result PosixHostFiles::lock(Handle file, bool wait, bool besideFile) {
  const std::string& host = pathOf(file);
  if (besideFile) {
    const int lockFile = openLockFile(host);
    if (int err = takeLock(lockFile >= 0 ? lockFile : file, wait); err != 0) {
      if (lockFile >= 0) ::close(lockFile);
      if (err == EWOULDBLOCK) return {Outcome::Busy, {}};
      return {Outcome::Failed, systemReason("lock", host, err)};
    }
    if (lockFile >= 0) lockFiles_[file] = lockFile;
    return done();
  }
  struct stat st;
  int err = takeLock(file, wait);
  // A file deleted while its lock was being taken (a run tidying its folder holds the
  // lock while it deletes) is no longer the file meant.
  if (err == 0 && ::fstat(file, &st) == 0 && st.st_nlink == 0) err = EWOULDBLOCK;
  if (err == EWOULDBLOCK) return {Outcome::Busy, {}};
  if (err != 0) return {Outcome::Failed, systemReason("lock", host, err)};
  return done();
}

void PosixHostFiles::setPermissions(Handle file, Reach reach, const std::string& like) {
  const std::string& host = pathOf(file);
  struct stat old;
  const bool replacing = !like.empty() && ::lstat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode);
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

const std::string& PosixHostFiles::pathOf(Handle file) {
  auto it = open_.find(file);
  if (it == open_.end()) throw Failure("file handle " + std::to_string(file) + " is not open");
  return it->second;
}

int64_t PosixHostFiles::length(Handle file) {
  const std::string& host = pathOf(file);
  struct stat st;
  if (::fstat(file, &st) != 0) throw Failure(systemReason("measure", host, errno));
  return st.st_size;
}

std::string PosixHostFiles::read(Handle file, int64_t offset, size_t count) {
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

void PosixHostFiles::write(Handle file, int64_t offset, std::string_view bytes) {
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

void PosixHostFiles::close(Handle file) {
  std::string host = pathOf(file);
  open_.erase(file);
  if (auto lock = lockFiles_.find(file); lock != lockFiles_.end()) {
    ::close(lock->second);
    lockFiles_.erase(lock);
  }
  if (::close(file) != 0 && errno != EINTR) throw Failure(systemReason("close", host, errno));
}

void PosixHostFiles::remove(const std::string& host) {
  if (::unlink(host.c_str()) != 0) throw Failure(systemReason("delete", host, errno));
}

void PosixHostFiles::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw Failure(systemReason("rename " + from + " to", to, errno));
}

HostFiles::Result PosixHostFiles::renameNoReplace(const std::string& from, const std::string& to) {
  if (renameUnlessTaken(AT_FDCWD, from, AT_FDCWD, to, from, to) == NoReplace::Renamed) return done();
  return {Outcome::Taken, "rename " + from + " to " + to + ": the name is taken"};
}

HostFiles::Result PosixHostFiles::makeFolderIn(const std::string& folder, const std::string& sub) {
  FolderFd base{::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (base.fd < 0) throw Failure(systemReason("open", folder, errno));
  const std::string host = childPath(folder, sub);
  if (::mkdirat(base.fd, sub.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
    return {Outcome::Denied, systemReason("make folder", host, errno)};
  }
  // The folder itself, never what a link of that name points to.
  FolderFd into{::openat(base.fd, sub.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (into.fd < 0) {
    if (errno == ENOTDIR || errno == ELOOP) return {Outcome::NotFile, systemReason("open", host, errno)};
    if (errno == EACCES) return {Outcome::Denied, systemReason("open", host, errno)};
    throw Failure(systemReason("open", host, errno));
  }
  // A folder of ours that an earlier version made open to every account is closed to
  // them again: nobody else may add or delete the refused files.
  struct stat st;
  if (::fstat(into.fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & S_IWOTH) != 0) {
    ::fchmodat(base.fd, sub.c_str(), st.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH), AT_SYMLINK_NOFOLLOW);
  }
  return done();
}

HostFiles::Result PosixHostFiles::moveInto(const std::string& folder, const std::string& name, const std::string& sub,
                                           const std::string& target) {
  FolderFd base{::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (base.fd < 0) throw Failure(systemReason("open", folder, errno));
  const std::string subHost = childPath(folder, sub);
  FolderFd into{::openat(base.fd, sub.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (into.fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR || err == ELOOP || err == EACCES) {
      return {Outcome::Denied, systemReason("open", subHost, err)};
    }
    throw Failure(systemReason("open", subHost, err));
  }
  switch (renameUnlessTaken(base.fd, name, into.fd, target, childPath(folder, name), childPath(subHost, target),
                            cannotTake)) {
    case NoReplace::Renamed:
      return done();
    case NoReplace::NameTaken:
      return {Outcome::Taken, childPath(subHost, target) + ": the name is taken"};
    case NoReplace::Refused:
      break;
  }
  return {Outcome::Denied, "move " + childPath(folder, name) + " into " + subHost + ": refused"};
}

void PosixHostFiles::syncData(const std::vector<std::string>& paths) { syncHostFiles(paths, syncs_); }

void PosixHostFiles::syncNames(const std::string& host) { syncHostFolder(host, syncs_); }

std::optional<std::string> PosixHostFiles::whyFolderCannotChange(const std::string& host) {
  // The effective account's access, as an unlink or a new file would need it.
  if (::faccessat(AT_FDCWD, host.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::optional<std::vector<DirEntry>> PosixHostFiles::list(const std::string& host) {
  std::optional<HostFolder> folder = HostFolder::open(host, reads_);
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

std::optional<std::vector<DirEntry>> PosixHostFiles::listNames(const std::string& host) {
  std::optional<HostFolder> folder = HostFolder::open(host, reads_);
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

}  // namespace qrb
