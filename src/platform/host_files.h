// HostFiles: the operations of the host's file system on host paths, and nothing more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_probe.h"

namespace qrb {

// What the program asks of an operating system's files, in host paths, no name ever
// matched in another case, no DOS drive or separator: the program's own rules (the case
// rule, the names of the folder BAD, what may be opened as listed, how a lock is taken
// or given up) are all in HostFileSystem above it. A second host implements these and
// nothing else. Every operation either does what it says or throws Failure with the
// operation, the host path and the host's reason; the opens and moves whose outcome the
// program decides by give that outcome instead, with the reason beside it.
class HostFiles : public HostProbe {
 public:
  using Handle = FileSystem::Handle;

  // How a file is opened.
  enum class Open {
    // For reading and writing, made empty when missing (open to the board's own account
    // only); a link at the name is followed.
    ReadWriteOrNew,
    // A new file, made open to the board's own account only: Taken when any entry of
    // that name is there, a symbolic link included.
    New,
    // For reading and writing, an existing file only; a link at the name is not followed.
    ReadWriteExisting,
    // For reading only, an existing file only; a link at the name is not followed.
    ReadExisting,
    // For reading and writing, made when missing; a link at the name is not followed.
    ReadWriteOrNewNoFollow,
  };

  // How an open, a lock or a move ended. The no-follow opens never follow a link, never
  // wait on a FIFO and check on what they opened that it is a regular file.
  enum class Outcome {
    Done,
    Missing,   // no entry of that name (or a folder of the path is missing)
    Taken,     // the name is taken (a new file, a move that does not replace)
    Link,      // the name is a symbolic link that the open does not follow
    NotFile,   // the name is a folder, FIFO, socket or device
    Denied,    // this account may not (no access, a read-only or full file system)
    Busy,      // the lock is held elsewhere, or the file lost its name meanwhile
    Failed,    // any other reason
  };

  struct Opened {
    Outcome outcome = Outcome::Failed;
    Handle handle = -1;  // open only when the outcome is Done
    std::string reason;  // the host's words when the outcome is not Done
  };

  struct Result {
    Outcome outcome = Outcome::Failed;
    std::string reason;  // the host's words when the outcome is not Done
  };

  // HostProbe: exists (an entry of any kind, a link being one of its own) and names.

  // See FileSystem::absolutePath: what the host's current folder makes of a host path.
  virtual std::string absolutePath(const std::string& path) = 0;
  // See FileSystem::otherOwnerWhenRoot, on a host path.
  virtual std::optional<FolderOwner> otherOwnerWhenRoot(const std::string& folder) = 0;

  virtual Opened open(const std::string& path, Open how) = 0;
  // Takes the file's exclusive advisory lock, once or (`wait`) waiting up to two seconds
  // for another's hold to end. `besideFile`: on a lock file beside the file that only the
  // board's own account can open, so that an account that may merely read the file
  // cannot hold a run up; otherwise on the file itself. Busy when another holds it or
  // the file has lost its name meanwhile; the lock goes with the handle's close.
  virtual Result lock(Handle file, bool wait, bool besideFile) = 0;
  // See FileSystem::setPermissions; `like` is a host path or empty.
  virtual void setPermissions(Handle file, Reach reach, const std::string& like) = 0;
  virtual int64_t length(Handle file) = 0;
  // Reads count bytes at offset; bytes beyond the end of the file read as zero.
  virtual std::string read(Handle file, int64_t offset, size_t count) = 0;
  virtual void write(Handle file, int64_t offset, std::string_view bytes) = 0;
  virtual void close(Handle file) = 0;
  // The host path a handle was opened by.
  virtual const std::string& pathOf(Handle file) = 0;

  // Deletes a file; a missing one is a failure.
  virtual void remove(const std::string& path) = 0;
  // Renames, replacing whatever file has the new name.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // Renames only when no entry has the new name yet: Done or Taken.
  virtual Result renameNoReplace(const std::string& from, const std::string& to) = 0;
  // Makes the folder `sub` in host folder `folder` for the program's own files (only the
  // board's account may add to it or delete from it), or takes the one that is there,
  // closing it to other accounts' writes when it is this account's. NotFile when the name
  // is not a folder (a symbolic link included), Denied when it cannot be made.
  virtual Result makeFolderIn(const std::string& folder, const std::string& sub) = 0;
  // Moves entry `name` of host folder `folder` into its sub-folder `sub` as `target`,
  // never through a symbolic link at `sub`, never replacing: Done, Taken, or Denied when
  // the folder cannot take it (no access, read-only or full, another file system, no
  // folder there).
  virtual Result moveInto(const std::string& folder, const std::string& name, const std::string& sub,
                          const std::string& target) = 0;

  // See FileSystem::syncData and syncNames, on host paths.
  virtual void syncData(const std::vector<std::string>& paths) = 0;
  virtual void syncNames(const std::string& folder) = 0;
  // See FileSystem::whyFolderCannotChange, on a host path.
  virtual std::optional<std::string> whyFolderCannotChange(const std::string& folder) = 0;
  // See FileSystem::list and listNames, on a host path.
  virtual std::optional<std::vector<DirEntry>> list(const std::string& folder) = 0;
  virtual std::optional<std::vector<DirEntry>> listNames(const std::string& folder) = 0;
};

}  // namespace qrb
