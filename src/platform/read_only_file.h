// Reading a whole file without opening it for writing, for the programs that only show
// what the league keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// Whether a symbolic link at a file's own name is followed. A file of a folder that
// other accounts may write (the game's) is read only as what is there: a link put at its
// name is refused, so that nothing is read through it.
enum class LinkAtName { Followed, Refused };

// The bytes of the file that `path` (a DOS or host path) resolves to through `files`, or
// nothing when there is no such file. It is opened read-only: a missing file is not
// created and a file the caller may only read is read. A Failure when it is not a
// regular file, is a link that `link` refuses, cannot be read, or holds more than
// `limit` bytes.
std::optional<std::string> readWholeFile(FileSystem& files, std::string_view path, size_t limit,
                                         LinkAtName link = LinkAtName::Followed);

// What reading a host file exactly as named gave: its bytes, or why not.
struct HostFileRead {
  enum class Outcome {
    Read,        // `bytes` holds the whole file
    Failed,      // the host refused; `reason` gives its words
    Directory,   // a folder, not read
    NotRegular,  // a FIFO, device or socket, not read
    TooLarge,    // more than the limit; `size` is the size found
    Grew,        // it grew past the limit while being read
  };
  Outcome outcome = Outcome::Failed;
  std::string bytes;
  std::string reason;
  uint64_t size = 0;
};

// Reads the whole regular file at the host path `hostPath`, no name of it matched in
// another case. It is opened read-only and without waiting: a FIFO put there is refused
// at once, as is anything else that is not a regular file, before a byte is read.
HostFileRead readHostFile(const std::string& hostPath, size_t limit);

// Up to `count` bytes of the regular file at `hostPath` from `offset` on (fewer at its
// end), opened as readHostFile opens it; `size` is the whole file's size. For a file read
// piece by piece, in memory that does not grow with it.
HostFileRead readHostFilePart(const std::string& hostPath, uint64_t offset, size_t count);

}  // namespace qrb
