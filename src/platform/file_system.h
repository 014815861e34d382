// FileSystem: files with DOS semantics, opened by DOS paths or host paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrb {

// How a file is shared while it is open. Exclusive holds an advisory lock, so a second
// run that opens the same file exclusively at the same moment fails; ExclusiveWait takes
// the same lock but first waits up to two seconds for another program's hold to end,
// for files that every run holds only for one read or write; Default and Shared take no
// lock. The lock of a file opened with `open` is one that only the board's own account
// can take, so an account that may merely read the file cannot hold a run up.
enum class Access { Default, Shared, Exclusive, ExclusiveWait };

// Who besides the board's own account may read a file the program makes: nobody (Owner,
// 0600: the configuration, the log, the league files, the work files), the board's group
// (Group, 0640: packets and messages, which the mailer sharing that group sends, and the
// lists the game shows), or every account (Published, 0644: bulletins for callers). No
// other account may ever write one. The umask can take permissions away from each of
// them, never add any.
enum class Reach { Owner, Group, Published };

// What the name of a file in a folder that other accounts may write holds (see
// FileSystem::openNoFollow): a regular file, nothing, a symbolic link, or something else
// (a folder, a FIFO, a socket, a device).
enum class AtName { File, Nothing, Link, Special };

// Why such a file is opened: to read an existing one, or to write one (made when missing).
enum class OpenFor { Reading, Writing };

struct DirEntry {
  std::string name;  // the host name, in its real case
  bool directory = false;
  bool regular = false;
  int64_t size = 0;        // 0 from listNames
  int64_t modifiedNs = 0;  // modification time in nanoseconds; 0 from listNames
};

// The account a folder belongs to, when it is not the one the program runs as.
struct FolderOwner {
  unsigned long uid = 0;
  std::string name;  // "" when the host has no name for the account
};

// Every operation either succeeds or throws Failure with the operation, the host path
// and the reason. Paths may be DOS paths (C:\FD\NETMAIL\12.MSG) or host paths; see
// HostFileSystem for how they map onto the host, whose own operations are HostFiles.
class FileSystem {
 public:
  using Handle = int;
  virtual ~FileSystem() = default;

  // The host path that a path resolves to (no file is touched); a path that holds a NUL
  // byte is a Failure.
  virtual std::string hostPath(std::string_view path) = 0;
  // The host paths of the entries that one name of the path matches when it matches
  // more than one (names that differ only in case), empty when none does; see
  // PathResolver::caseTwins. Nothing is changed.
  virtual std::vector<std::string> caseTwins(std::string_view path) = 0;
  // The host path made independent of the current folder: a relative one is put under
  // the current folder ("" and "." are that folder). Nothing is resolved or looked up.
  virtual std::string absolutePath(std::string_view hostPath) = 0;
  // When this program runs as root and the folder (resolved as for open; "" is the
  // current folder) belongs to another account: that account. Nothing otherwise, also
  // when the folder cannot be looked at (the step that uses it then says why). Files that
  // root makes in a board's folders are root's, and the board's own runs and mailers can
  // then neither replace nor delete them. Nothing is changed.
  virtual std::optional<FolderOwner> otherOwnerWhenRoot(std::string_view folder) = 0;
  // Opens a file for reading and writing; a missing file is created empty, with no access
  // for anyone but the board's own account; an existing one is never truncated.
  virtual Handle open(std::string_view path, Access access) = 0;
  // Creates a new file, open to the board's own account only, and opens it, taking the
  // file's own lock first when the access is Exclusive; nothing when a file of that name
  // (in any case) is there already, or a link is, or another run takes the new file away
  // before its lock is held (a run tidying up deletes only files whose lock it holds).
  virtual std::optional<Handle> create(std::string_view path, Access access) = 0;
  // Opens a file that is there, with the file's own exclusive lock (for reading only when
  // this account may not write it); nothing when it is missing, another program holds its
  // lock, or this account may not open it at all. Never creates a file.
  virtual std::optional<Handle> openUnlessHeld(std::string_view path) = 0;
  // Gives an open file the permissions of a new file of that reach or, when `like` names
  // a regular file, the permissions and group of that file, for a file about to take its
  // place (a replaced file keeps what its sysop gave it).
  virtual void setPermissions(Handle file, Reach reach, std::string_view like) = 0;
  virtual int64_t length(Handle file) = 0;
  // Reads count bytes at offset; bytes beyond the end of the file read as zero.
  virtual std::string read(Handle file, int64_t offset, size_t count) = 0;
  virtual void write(Handle file, int64_t offset, std::string_view bytes) = 0;
  virtual void close(Handle file) = 0;
  // Deletes a file; a missing file is a failure.
  virtual void remove(std::string_view path) = 0;
  // Gives a file a new name, replacing a file of that name.
  virtual void rename(std::string_view from, std::string_view to) = 0;
  // Gives a file a new name, replacing a file of that name, where the new name is a host
  // path that someone typed: `to` is taken exactly as written, none of its names matched
  // in another case, so a file whose name differs from it only in case stays as it is.
  virtual void renameExact(std::string_view from, std::string_view to) = 0;
  // Gives a file a new name only when no file has that name yet (false when one has).
  virtual bool renameNoReplace(std::string_view from, std::string_view to) = 0;
  // Puts the data of these files (their bytes and their length) on disk, so that a power
  // cut cannot take them back. A batch costs about one flush of the disk, not one a file.
  // The files resolve as for open and must exist.
  virtual void syncData(const std::vector<std::string>& paths) = 0;
  // Puts the names of a folder on disk: the files created in it, renamed into or out of it
  // and deleted from it stay so after a power cut.
  virtual void syncNames(std::string_view folder) = 0;
  // True when a file or folder of that name exists (names compare without case).
  virtual bool exists(std::string_view path) = 0;
  // Why this account may not add or delete names in the folder (it may not write or
  // search it, its file system is read-only), in the host's words; nothing when it may.
  virtual std::optional<std::string> whyFolderCannotChange(std::string_view folder) = 0;
  // The entries of a folder, or nothing when the path is not a folder. An entry is
  // described as it is itself: a symbolic link is neither a folder nor a regular file.
  virtual std::optional<std::vector<DirEntry>> list(std::string_view directory) = 0;
  // The entries of a folder in the order the folder holds them, with their names and
  // kinds only (a symbolic link is neither a folder nor a regular file), or nothing when
  // the path is not a folder. Made from the folder's names alone: no look-up per entry.
  virtual std::optional<std::vector<DirEntry>> listNames(std::string_view directory) = 0;

  // For files that arrive from outside, named by a listing. The folders of the path
  // resolve as for open; the last name is taken exactly as written, never matched in
  // another case.
  //
  // Opens an existing file for reading only: never creates one, never follows a symbolic
  // link, never waits on a FIFO, and checks on the open descriptor that it is a regular
  // file. Nothing when the name is missing, is a symbolic link or is no regular file.
  virtual std::optional<Handle> openListed(std::string_view path) = 0;

  // For the files of a folder that other accounts may write (the game's). The folders of
  // the path resolve as for open; the last name is never followed as a symbolic link, a
  // FIFO is never waited on, and what was opened is checked on its descriptor to be a
  // regular file, so nothing is ever read, written or created through a link someone put
  // there. Reading opens an existing file read-only: a file that another account made and
  // this one may only read is read, and one that is missing is not made. Writing opens it
  // for reading and writing, a missing one created open to the board's own account only;
  // one that is there but that this account may only read is opened for reading only
  // (`writable` false). The handle is open only when a regular file was found (`found` is
  // File).
  struct NoFollowOpen {
    AtName found = AtName::Nothing;
    Handle handle = -1;
    bool writable = false;
  };
  virtual NoFollowOpen openNoFollow(std::string_view path, OpenFor purpose) = 0;
  // Moves the file into the folder `folderName` beside it, made when missing, under its
  // own name or, when that is taken, its name with ".1", ".2", ... up to ".999" added;
  // gives the name it got there. Nothing when `folderName` is taken by something that is
  // not a folder (a symbolic link included), when the folder cannot take the file (no
  // access, a read-only or full file system) or every name is taken.
  virtual std::optional<std::string> moveAside(std::string_view path, std::string_view folderName) = 0;
};

}  // namespace qrb
