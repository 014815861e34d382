#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/failure.h"

namespace qrb {

PosixFileSystem::~PosixFileSystem() {
  for (auto& [fd, path] : open_) ::close(fd);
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

}  // namespace

FileSystem::Handle PosixFileSystem::open(std::string_view path, Access access) {
  std::string host = hostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Failure(systemReason("open", host, errno));
  struct stat st;
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure("open " + host + ": not a regular file");
  }
  if (locked(access)) {
    if (int err = takeLock(fd, access); err != 0) {
      ::close(fd);
      if (err == EWOULDBLOCK) throw Failure("open " + host + ": in use by another program");
      throw Failure(systemReason("lock", host, err));
    }
  }
  open_[fd] = host;
  return fd;
}

std::optional<FileSystem::Handle> PosixFileSystem::create(std::string_view path, Access access) {
  std::string host = hostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throw Failure(systemReason("create", host, errno));
  if (locked(access)) {
    if (int err = takeLock(fd, access); err != 0) {
      ::close(fd);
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
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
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
  std::string a = hostPath(from);
  std::string b = hostPath(to);
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    throw Failure(systemReason("rename " + a + " to", b, errno));
  }
  // A file system without the no-replace rename: a hard link fails just the same when
  // the name is taken.
  if (::link(a.c_str(), b.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw Failure(systemReason("link " + a + " to", b, errno));
  }
  if (::unlink(a.c_str()) != 0) throw Failure(systemReason("delete", a, errno));
  return true;
}

bool PosixFileSystem::exchange(std::string_view from, std::string_view to) {
  std::string a = hostPath(from);
  std::string b = hostPath(to);
  struct stat st;
  if (::lstat(b.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno == ENOENT || errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return false;
  throw Failure(systemReason("swap " + a + " with", b, errno));
}

bool PosixFileSystem::exists(std::string_view path) {
  bool found = false;
  resolver_.resolve(path, &found);
  return found;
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

namespace {

std::string childPath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

}  // namespace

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
  if (::mkdirat(base.fd, aside.c_str(), 0777) != 0 && errno != EEXIST) {
    throw Failure(systemReason("make folder", asideHost, errno));
  }
  // The folder itself, never what a link of that name points to.
  FolderFd into{::openat(base.fd, aside.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (into.fd < 0) {
    if (errno == ENOTDIR || errno == ELOOP) return std::nullopt;
    throw Failure(systemReason("open", asideHost, errno));
  }
  constexpr int kMostSuffixes = 999;
  for (int k = 0; k <= kMostSuffixes; ++k) {
    const std::string target = k == 0 ? name : name + "." + std::to_string(k);
    if (::renameat2(base.fd, name.c_str(), into.fd, target.c_str(), RENAME_NOREPLACE) == 0) return aside + "/" + target;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
      throw Failure(systemReason("rename " + childPath(folder, name) + " to", childPath(asideHost, target), errno));
    }
    // A file system without the no-replace rename: a hard link fails just the same when
    // the name is taken.
    if (::linkat(base.fd, name.c_str(), into.fd, target.c_str(), 0) != 0) {
      if (errno == EEXIST) continue;
      throw Failure(systemReason("link " + childPath(folder, name) + " to", childPath(asideHost, target), errno));
    }
    if (::unlinkat(base.fd, name.c_str(), 0) != 0) throw Failure(systemReason("delete", childPath(folder, name), errno));
    return aside + "/" + target;
  }
  return std::nullopt;
}

}  // namespace qrb
