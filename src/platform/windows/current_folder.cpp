// The current folder on Windows, through the W functions (names in UTF-16).
#include "platform/current_folder.h"

#include <windows.h>

#include "platform/failure.h"
#include "platform/windows/wide_text.h"

namespace qrb {

namespace {

// A path that names its drive or share: "C:\...", "C:/...", "\\server\share\..." or a
// path from the root of the current drive ("\..."), which the current folder does not
// change but for its drive.
bool absolute(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
  return !path.empty() && (path.front() == '\\' || path.front() == '/');
}

}  // namespace

void changeFolder(const std::string& folder) {
  if (folder.find('\0') != std::string::npos) throw Failure("enter " + folder + ": the path holds a NUL byte");
  if (!SetCurrentDirectoryW(wideText(folder).c_str())) {
    throw Failure(systemReason("enter", folder, errnoOf(GetLastError())));
  }
}

std::string absoluteHostPath(const std::string& path) {
  if (absolute(path)) return path;
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring buffer(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, buffer.data());
  if (length == 0 || length >= size) throw Failure(systemReason("find", ".", errnoOf(GetLastError())));
  buffer.resize(length);
  std::string base = narrowText(buffer);
  if (path.empty() || path == ".") return base;
  if (base.back() != '\\' && base.back() != '/') base += '\\';
  return base + path;
}

}  // namespace qrb
