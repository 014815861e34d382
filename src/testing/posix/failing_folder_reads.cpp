#include "testing/posix/failing_folder_reads.h"

#include <cerrno>
#include <string_view>

#include "platform/failure.h"

namespace qrb {

FailingFolderReads::FailingFolderReads(const std::string& folder, long entriesFirst, int error)
    : entriesFirst_(entriesFirst), error_(error) {
  std::optional<FolderIdentity> id = identityOf(folder);
  if (!id) throw Failure("no folder " + folder + " to fail the reads of");
  folder_ = *id;
}

void FailingFolderReads::failLookUp(const std::string& name, int error) {
  lookUpName_ = name;
  lookUpError_ = error;
}

DIR* FailingFolderReads::open(const char* path) {
  DIR* dir = FolderReads::open(path);
  // A DIR of a closed pass may come again for another folder or the next pass.
  passes_.erase(dir);
  if (dir != nullptr && identityOf(dir) == folder_) passes_[dir] = 0;
  return dir;
}

dirent* FailingFolderReads::next(DIR* dir) {
  auto pass = passes_.find(dir);
  if (pass == passes_.end()) return FolderReads::next(dir);
  if (pass->second >= entriesFirst_) {
    ++failures_;
    errno = error_;
    return nullptr;
  }
  ++pass->second;
  return FolderReads::next(dir);
}

int FailingFolderReads::lookUp(int folderFd, const char* name, struct stat& st) {
  // The entry's own name, also when it comes as a path.
  std::string_view last(name);
  if (const size_t cut = last.rfind('/'); cut != std::string_view::npos) last.remove_prefix(cut + 1);
  if (lookUpError_ != 0 && last == lookUpName_) {
    ++failures_;
    errno = lookUpError_;
    return -1;
  }
  return FolderReads::lookUp(folderFd, name, st);
}

}  // namespace qrb
