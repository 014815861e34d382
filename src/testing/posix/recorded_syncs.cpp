/*
 * Each sync call is appended to one list before it goes on to the host, and the length of that
 * list picks the call that fails instead. Asking for the file system kind stays out of the list,
 * so it never shifts the numbering.
 */
#include "testing/posix/recorded_syncs.h"

#include <cerrno>

namespace qrb {

bool RecordedSyncs::record(const char* name, const std::string& host) {
  calls_.push_back({name, host});
  // The length after the append is this call's number, so the default failAt_ of 0 matches no
  // call.
  if (static_cast<long>(calls_.size()) != failAt_) return true;
  errno = error_;
  return false;
}

int RecordedSyncs::fileSystemKind(int fd, const std::string& host, unsigned long& kind) {
  if (HostSyncs::fileSystemKind(fd, host, kind) != 0) return -1;
  if (kind_) kind = *kind_;
  return 0;
}

int RecordedSyncs::syncFileSystem(int fd, const std::string& host) {
  return record("syncfs", host) ? HostSyncs::syncFileSystem(fd, host) : -1;
}

int RecordedSyncs::startWriteOut(int fd, const std::string& host) {
  return record("sync_file_range", host) ? HostSyncs::startWriteOut(fd, host) : -1;
}

int RecordedSyncs::syncFileData(int fd, const std::string& host) {
  return record("fdatasync", host) ? HostSyncs::syncFileData(fd, host) : -1;
}

int RecordedSyncs::syncFolder(int fd, const std::string& host) {
  return record("fsync folder", host) ? HostSyncs::syncFolder(fd, host) : -1;
}

}  // namespace qrb
