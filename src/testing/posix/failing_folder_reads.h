// FailingFolderReads: reads of one folder that fail part-way, for fault tests.
#pragma once

#include <map>
#include <string>

#include "platform/posix/host_folder.h"

namespace qrb {

// The host's folder reads, except in the folder `folder` (the same folder however it is
// reached): there each pass over it gives `entriesFirst` entries ("." and ".." counted)
// and then fails with `error`, as readdir fails with EOVERFLOW on a 32-bit host built
// without 64-bit offsets. failLookUp makes the look-up of an entry of that name fail
// too (in any folder), as stat fails on a file over 2 GB or dated after 2038 there.
class FailingFolderReads : public FolderReads {
 public:
  FailingFolderReads(const std::string& folder, long entriesFirst, int error);
  void failLookUp(const std::string& name, int error);
  DIR* open(const char* path) override;
  dirent* next(DIR* dir) override;
  int lookUp(int folderFd, const char* name, struct stat& st) override;
  // The reads that failed so far.
  long failures() const { return failures_; }

 private:
  FolderIdentity folder_;
  long entriesFirst_;
  int error_;
  std::string lookUpName_;
  int lookUpError_ = 0;
  long failures_ = 0;
  // The passes over the folder: entries given so far by each.
  std::map<DIR*, long> passes_;
};

}  // namespace qrb
