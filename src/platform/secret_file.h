// A file that only the board's own account may ever read (its signing key): made open to
// that account alone, and read only when it still is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// Creates the file at `path` (resolved through `files`) with exactly these bytes, open to
// the board's own account alone (0600 whatever the umask), never through a link, and puts
// it on disk. False when a file (or link) of that name is there already, which is left as
// it is. A Failure when it cannot be made or written (what was begun is deleted again).
bool createSecretFile(FileSystem& files, std::string_view path, std::string_view bytes);

// The bytes of the file at `path`, or nothing when there is none. A Failure naming the
// file and why, before a byte is used, when it is a symbolic link, no regular file, a
// file of another account, a file that the group or other accounts may read or write,
// or longer than `limit` bytes.
std::optional<std::string> readSecretFile(FileSystem& files, std::string_view path, size_t limit);

}  // namespace qrb
