// PosixFileSystem: DOS-style files on a POSIX host.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>

#include "platform/file_system.h"
#include "platform/folder_names.h"

namespace qrb {

// Path mapping:
// - "X:..." is on drive X, whose root is the target of an entry named "X:" (any case) in
//   the current folder when there is one, otherwise the host root "/". A path that starts
//   with "\" and names no drive is on drive C. A path that starts with "/" is a host path.
//   Anything else is relative to the current folder.
// - "\" and "/" both separate components. Every component resolves without regard to
//   case: the exact name when it exists, otherwise the name in upper case, otherwise in
//   lower case, otherwise the first entry (in byte order) that equals it ignoring case,
//   otherwise the name as written (so a new file gets the program's spelling). The
//   program's own scratch names (kScratchPrefix) resolve only as written.
// - The host folder a folder text resolved to is remembered for the life of the object
//   and used again as long as it is still a folder (one look-up instead of one or more
//   per component). File names are matched afresh on every call: by looking each spelling
//   up, or, once a name in a remembered folder was not found as written, in the folder's
//   names as FolderNames keeps them.
class PosixFileSystem : public FileSystem {
 public:
  ~PosixFileSystem() override;
  std::string hostPath(std::string_view path) override;
  Handle open(std::string_view path, Access access) override;
  std::optional<Handle> create(std::string_view path, Access access) override;
  std::optional<Handle> openUnlessHeld(std::string_view path) override;
  int64_t length(Handle file) override;
  std::string read(Handle file, int64_t offset, size_t count) override;
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override;
  void remove(std::string_view path) override;
  void rename(std::string_view from, std::string_view to) override;
  bool renameNoReplace(std::string_view from, std::string_view to) override;
  bool exists(std::string_view path) override;
  std::optional<std::vector<DirEntry>> list(std::string_view directory) override;

 private:
  std::string resolve(std::string_view path, bool* found);
  // A folder met before: its host path, and a descriptor through which its names are
  // looked up (-1 when none could be had).
  struct KnownFolder {
    std::string host;
    int fd;
    dev_t device;
    ino_t inode;
    int names = -1;         // its handle in names_ once it is followed
    bool followable = true;  // false once following it failed
    // True while the host path is still this folder (st receives what the path shows).
    bool stillThere(struct stat& st) const;
  };
  void rememberFolder(std::string_view text, const std::string& host);
  // The entry of a remembered folder that `name` resolves to, if any.
  std::optional<std::string> matchIn(KnownFolder& folder, const std::string& name);
  FolderNames names_;
  // Folder texts as given (everything before the last separator) and their host folders.
  std::map<std::string, KnownFolder, std::less<>> folders_;
  const std::string& pathOf(Handle file);
  std::map<Handle, std::string> open_;
};

}  // namespace qrb
