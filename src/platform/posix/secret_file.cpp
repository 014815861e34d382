/*
 * Creates and reads a small file that only the running account may use. Creation makes a new file
 * with mode 0600, writes and syncs it, and deletes it again when a later step fails. Reading opens
 * the file first and then examines the open descriptor, so the checks and the bytes concern the
 * same file even if the name is replaced meanwhile. Failures name the absolute host path.
 */
#include "platform/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/current_folder.h"
#include "platform/failure.h"

namespace qrb {

namespace {

struct Closer {
  int fd;
  ~Closer() {
    if (fd >= 0) ::close(fd);
  }
};

// Gives the nine permission bits as octal text, three bits a digit from the top: 0640 yields 6, 4
// and 0 after the leading "0".
std::string modeText(mode_t mode) {
  static constexpr char kDigits[] = "01234567";
  std::string text = "0";
  for (int shift = 6; shift >= 0; shift -= 3) text += kDigits[(mode >> shift) & 7];
  return text;
}

}  // namespace

bool createSecretFile(FileSystem& files, std::string_view path, std::string_view bytes) {
  const std::string host = absoluteHostPath(files.hostPath(path));
  // O_EXCL makes a taken name fail with EEXIST, a symbolic link included, so a file already there
  // is never overwritten; the caller gets false.
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw Failure(systemReason("create", host, errno));
  }
  Closer closer{fd};
  auto giveUp = [&](const char* operation) {
    // Kept first, as unlink may change errno.
    int error = errno;
    ::unlink(host.c_str());
    throw Failure(systemReason(operation, host, error));
  };
  // The umask may only narrow the mode; fchmod makes sure it is 0600 and not less use.
  if (::fchmod(fd, 0600) != 0) giveUp("set the permissions of");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) giveUp("write");
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) giveUp("sync");
  return true;
}

std::optional<std::string> readSecretFile(FileSystem& files, std::string_view path, size_t limit) {
  const std::string host = absoluteHostPath(files.hostPath(path));
  int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) throw Failure("open " + host + ": a symbolic link; a key is never read through one");
    throw Failure(systemReason("open", host, errno));
  }
  Closer closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) throw Failure(systemReason("examine", host, errno));
  if (!S_ISREG(st.st_mode)) throw Failure("read " + host + ": not a regular file");
  if (st.st_uid != ::geteuid()) {
    throw Failure("read " + host + ": it belongs to another account (uid " + std::to_string(st.st_uid) +
                  "); the key must be the board's own");
  }
  // Any group or other bit refuses the file: 0640 & 077 leaves 040, while 0600 leaves 0.
  if ((st.st_mode & 077) != 0) {
    throw Failure("read " + host + ": other accounts may use it (mode " + modeText(st.st_mode & 0777) +
                  "); take the key as lost, make a new pair, or chmod 600 it if nobody could have read it");
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    throw Failure("read " + host + ": " + std::to_string(st.st_size) + " bytes, more than a key file holds");
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(systemReason("read", host, errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // The size from fstat may be out of date by now, so the limit is held here too; exactly
    // `limit` bytes still pass.
    if (bytes.size() > limit) throw Failure("read " + host + ": it grew while being read");
  }
  return bytes;
}

}  // namespace qrb
