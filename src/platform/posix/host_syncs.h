// HostSyncs: the system calls that put files and folders on disk.
#pragma once

#include <string>

namespace qrb {

// The calls through which the data of files and the names of a folder reach the disk.
// The real ones are fstatfs, syncfs, sync_file_range, fdatasync and fsync; fault tests
// put others in their place to make a sync fail (EIO, ENOSPC) or to see which calls a
// kind of file system gets. Each takes an open descriptor and the host path it was
// opened by (for the doubles' reports) and returns 0, or -1 with errno set.
class HostSyncs {
 public:
  virtual ~HostSyncs() = default;
  // The kind of file system that holds the file (statfs's f_type) into `kind`.
  virtual int fileSystemKind(int fd, const std::string& host, unsigned long& kind);
  // Every file of the file system that holds `fd` (syncfs).
  virtual int syncFileSystem(int fd, const std::string& host);
  // Starts writing the file's data out without waiting for it (sync_file_range).
  virtual int startWriteOut(int fd, const std::string& host);
  // The file's data and length, waited for (fdatasync).
  virtual int syncFileData(int fd, const std::string& host);
  // The names of an open folder (fsync of the folder).
  virtual int syncFolder(int fd, const std::string& host);
};

// The real system calls.
HostSyncs& hostSyncs();

}  // namespace qrb
