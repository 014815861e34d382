// FailingFolderReads: reads of one folder that fail part-way, for fault tests.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "platform/host_folder.h"

namespace qrb {

// The host's folder reads, except in the folder `folder` (the same folder however it is
// reached): there each pass over it gives `entriesFirst` entries ("." and ".." counted)
// and then fails with `error`, as readdir fails with EOVERFLOW on a 32-bit host built
// without 64-bit offsets. failLookUp makes the look-up of one name of that folder fail
// too, as stat fails on a file over 2 GB or dated after 2038 there.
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
  bool isTheFolder(int folderFd) const;
  dev_t device_;
  ino_t inode_;
  long entriesFirst_;
  int error_;
  std::string lookUpName_;
  int lookUpError_ = 0;
  long failures_ = 0;
  std::map<DIR*, long> read_;
};

}  // namespace qrb
