#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/current_folder.h"
#include "platform/failure.h"

namespace qrb {

std::optional<std::string> readWholeFile(FileSystem& files, std::string_view path, size_t limit, LinkAtName link) {
  // Named in full in every failure, whatever the current folder was.
  const std::string host = absoluteHostPath(files.hostPath(path));
  // O_NONBLOCK: a FIFO put in the file's place does not hold the run up.
  const int noFollow = link == LinkAtName::Refused ? O_NOFOLLOW : 0;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP && noFollow != 0) throw Failure("open " + host + ": a symbolic link; nothing is read through it");
    throw Failure(systemReason("open", host, errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat st;
  if (::fstat(fd, &st) != 0) throw Failure(systemReason("examine", host, errno));
  if (!S_ISREG(st.st_mode)) throw Failure("read " + host + ": not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    throw Failure("read " + host + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                  std::to_string(limit) + " a file of the league may hold");
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(systemReason("read", host, errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > limit) throw Failure("read " + host + ": it grew past " + std::to_string(limit) + " bytes while being read");
  }
  return bytes;
}

namespace {

// Closes a descriptor when it goes.
struct Closer {
  int fd;
  ~Closer() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens the regular file at a host path for reading, without waiting: a FIFO put there is
// refused at once (without O_NONBLOCK its open waits for a writer that may never come),
// as is anything else that is not a regular file; its kind is checked on the open
// descriptor, so nothing else is ever read. -1 with the outcome in `result` otherwise.
int openRegular(const std::string& hostPath, HostFileRead& result) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.reason = std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    result.reason = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    result.outcome = S_ISDIR(st.st_mode) ? HostFileRead::Outcome::Directory : HostFileRead::Outcome::NotRegular;
    ::close(fd);
    return -1;
  }
  result.size = static_cast<uint64_t>(st.st_size);
  return fd;
}

}  // namespace

HostFileRead readHostFile(const std::string& hostPath, size_t limit) {
  HostFileRead result;
  Closer closer{openRegular(hostPath, result)};
  if (closer.fd < 0) return result;
  if (result.size > limit) {
    result.outcome = HostFileRead::Outcome::TooLarge;
    return result;
  }
  result.size = 0;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(closer.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.reason = std::strerror(errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<size_t>(n));
    if (result.bytes.size() > limit) {
      result.outcome = HostFileRead::Outcome::Grew;
      result.bytes.clear();
      return result;
    }
  }
  result.outcome = HostFileRead::Outcome::Read;
  return result;
}

HostFileRead readHostFilePart(const std::string& hostPath, uint64_t offset, size_t count) {
  HostFileRead result;
  Closer closer{openRegular(hostPath, result)};
  if (closer.fd < 0) return result;
  result.bytes.resize(count);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(closer.fd, result.bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.reason = std::strerror(errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  result.bytes.resize(done);
  result.outcome = HostFileRead::Outcome::Read;
  return result;
}

}  // namespace qrb
