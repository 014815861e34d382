// viewFile: reads one file of the host, recognises it by its name and shows it.
#pragma once

#include <string>

#include "view/file_view.h"

namespace qrb::view {

// The largest file the viewer reads; the program's own files are far smaller.
inline constexpr size_t kMaxViewedBytes = 64u << 20;

// Reads a whole regular file; false with a reason when it cannot.
bool readHostFile(const std::string& path, std::string& bytes, std::string& reason);

// The view of the file at `path` (a host path). Its text starts with a title line that
// names the file and its kind; the JSON object starts with "file" and "kind". A file
// that cannot be read or whose name is unknown gives only an error.
FileView viewFile(const std::string& path);

}  // namespace qrb::view
