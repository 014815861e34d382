/*
 * Stands in for the host's folder reads and injects errors into one folder, known by the device
 * and inode taken at construction. Entries are counted per open DIR, and whatever is not to fail
 * goes on to FolderReads.
 */
#include "platform/testing/failing_folder_reads.h"

#include <cerrno>

#include "platform/failure.h"

namespace qrb {

FailingFolderReads::FailingFolderReads(const std::string& folder, long entriesFirst, int error)
    : entriesFirst_(entriesFirst), error_(error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) throw Failure(systemReason("measure", folder, errno));
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

void FailingFolderReads::failLookUp(const std::string& name, int error) {
  lookUpName_ = name;
  lookUpError_ = error;
}

bool FailingFolderReads::isTheFolder(int folderFd) const {
  struct stat st;
  // A descriptor that fstat refuses counts as another folder, so its reads pass through.
  return ::fstat(folderFd, &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

DIR* FailingFolderReads::open(const char* path) {
  DIR* dir = FolderReads::open(path);
  // A pass starts here; a DIR of a closed pass may come again for the next one.
  if (dir != nullptr) read_[dir] = 0;
  return dir;
}

dirent* FailingFolderReads::next(DIR* dir) {
  if (!isTheFolder(::dirfd(dir))) return FolderReads::next(dir);
  long& done = read_[dir];
  // With entriesFirst_ at 3, three calls pass and the fourth and later ones fail until open resets
  // the count.
  if (done >= entriesFirst_) {
    ++failures_;
    errno = error_;
    return nullptr;
  }
  ++done;
  return FolderReads::next(dir);
}

int FailingFolderReads::lookUp(int folderFd, const char* name, struct stat& st) {
  if (lookUpError_ != 0 && name == lookUpName_ && isTheFolder(folderFd)) {
    ++failures_;
    errno = lookUpError_;
    return -1;
  }
  return FolderReads::lookUp(folderFd, name, st);
}

}  // namespace qrb
