// RecordedSyncs: the host's sync calls, recorded, with one of them made to fail and the
// kind of file system told as another, for fault tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/host_syncs.h"

namespace qrb {

// Passes every call to the host's and records it; the kind of file system can be told
// as another (an NFS share, a FAT stick), so that a test sees which calls that kind
// gets; the call numbered failAt (from 1, in the record) fails with its error instead of
// running.
class RecordedSyncs : public HostSyncs {
 public:
  struct Call {
    std::string name;  // "syncfs", "sync_file_range", "fdatasync" or "fsync folder"
    std::string host;  // the path the descriptor was opened by
    bool operator==(const Call&) const = default;
  };
  void tellKindAs(unsigned long kind) { kind_ = kind; }
  void failAt(long n, int error) {
    failAt_ = n;
    error_ = error;
  }
  const std::vector<Call>& calls() const { return calls_; }

  int fileSystemKind(int fd, const std::string& host, unsigned long& kind) override;
  int syncFileSystem(int fd, const std::string& host) override;
  int startWriteOut(int fd, const std::string& host) override;
  int syncFileData(int fd, const std::string& host) override;
  int syncFolder(int fd, const std::string& host) override;

 private:
  // Records the call; false when it is the one to fail (errno is then set).
  bool record(const char* name, const std::string& host);
  std::optional<unsigned long> kind_;
  long failAt_ = 0;
  int error_ = 0;
  std::vector<Call> calls_;
};

}  // namespace qrb
