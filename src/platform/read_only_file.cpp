/*
 * Opens the resolved path read-only, examines the open descriptor and reads it to its end in
 * pieces of up to 64 KiB.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/current_folder.h"
#include "platform/failure.h"

namespace qrb {

std::optional<std::string> readWholeFile(FileSystem& files, std::string_view path, size_t limit) {
  // Named in full in every failure, whatever the current folder was.
  const std::string host = absoluteHostPath(files.hostPath(path));
  // O_NONBLOCK: a FIFO put in the file's place does not hold the run up.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // A folder missing on the way gives ENOENT too, so it also counts as no file.
    if (errno == ENOENT) return std::nullopt;
    throw Failure(systemReason("open", host, errno));
  }
  // Closes the descriptor on every way out, the throws below included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat st;
  // Asked of the descriptor, not the name, so type and size belong to the file being read.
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
    // The size found above may be out of date by now; exactly `limit` bytes still pass.
    if (bytes.size() > limit) throw Failure("read " + host + ": it grew past " + std::to_string(limit) + " bytes while being read");
  }
  return bytes;
}

}  // namespace qrb
