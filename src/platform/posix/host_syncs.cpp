/*
 * Forwards each sync request to its Linux system call and passes the result and errno back; the
 * path arguments go unused here.
 */
#include "platform/posix/host_syncs.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace qrb {

int HostSyncs::fileSystemKind(int fd, const std::string&, unsigned long& kind) {
  struct statfs about;
  if (::fstatfs(fd, &about) != 0) return -1;
  kind = static_cast<unsigned long>(about.f_type);
  return 0;
}

int HostSyncs::syncFileSystem(int fd, const std::string&) { return ::syncfs(fd); }

int HostSyncs::startWriteOut(int fd, const std::string&) {
  // Offset 0 with length 0 covers the file from its start to its end.
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int HostSyncs::syncFileData(int fd, const std::string&) { return ::fdatasync(fd); }

int HostSyncs::syncFolder(int fd, const std::string&) { return ::fsync(fd); }

HostSyncs& hostSyncs() {
  static HostSyncs real;
  return real;
}

}  // namespace qrb
