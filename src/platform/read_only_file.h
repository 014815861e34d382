// Reading a whole file without opening it for writing, for the programs that only show
// what the league keeps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// The bytes of the file that `path` (a DOS or host path) resolves to through `files`, or
// nothing when there is no such file. It is opened read-only: a missing file is not
// created and a file the caller may only read is read. A Failure when it is not a
// regular file, cannot be read, or holds more than `limit` bytes.
std::optional<std::string> readWholeFile(FileSystem& files, std::string_view path, size_t limit);

}  // namespace qrb
