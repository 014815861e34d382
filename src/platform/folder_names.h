// FolderNames: the names in host folders, read once and kept current by change notices.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qrb {

// A folder of thousands of stored messages would otherwise be searched once for every
// case spelling of every new name. A followed folder is read once; from then on the
// kernel's notices of every entry made, renamed or removed in it (by any program on this
// machine) keep the names current, and a name is matched without a look-up on disk.
//
// Only folders on local disk and memory file systems are followed: a network file system
// does not report what other machines change. Where notices cannot be had (another host,
// the per-user limit reached, a queue that overflowed) folders are not followed and the
// caller looks names up itself.
class FolderNames {
 public:
  FolderNames();
  ~FolderNames();
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;

  // Starts following the folder at `host`, open as descriptor `folderFd` of that device
  // and inode; a handle for spellingsOf, or -1 when it cannot be followed.
  int follow(const std::string& host, int folderFd, dev_t device, ino_t inode);
  // Puts in `spellings` the entries of followed folder `handle` whose names equal `name`
  // ignoring the case of a to z, in byte order; false when the folder is no longer
  // followed (it was moved or removed, or notices were lost), so the caller has to look
  // on the host.
  bool spellingsOf(int handle, std::string_view name, std::vector<std::string>& spellings);

 private:
  // Takes in every notice waiting.
  void takeNotices();
  void stopFollowing(int handle);
  void stopAll();
  int notices_ = -1;
  // Per followed folder: the real names, keyed by their upper-case fold.
  using Names = std::unordered_multimap<std::string, std::string>;
  std::map<int, Names> folders_;
};

}  // namespace qrb
