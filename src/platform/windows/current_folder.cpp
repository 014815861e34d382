#include "platform/current_folder.h"

#include <windows.h>

#include "platform/failure.h"
#include "platform/windows/host_path.h"
#include "platform/windows/windows_error.h"

namespace qrb {

namespace {

bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void changeFolder(const std::string& folder) {
  if (folder.find('\0') != std::string::npos) throw Failure("enter " + folder + ": the path holds a NUL byte");
  std::wstring wide = wideText(folder);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (!::SetCurrentDirectoryW(wide.c_str())) throw Failure(windowsReason("enter", folder, ::GetLastError()));
}

std::string absoluteHostPath(const std::string& path) {
  std::string written = path;
  for (char& c : written) {
    if (c == '\\') c = '/';
  }
  // A drive and its root ("C:/..."), or a share ("//server/..."): full already.
  if ((written.size() >= 3 && isDriveLetter(written[0]) && written[1] == ':' && written[2] == '/') ||
      written.rfind("//", 0) == 0) {
    return written;
  }
  const std::string base = currentFolder();
  if (written.empty() || written == ".") return base;
  // The root of the current drive.
  if (written.front() == '/') return base.substr(0, base.find('/')) + written;
  // A drive without its root ("D:name"): the host knows that drive's current folder.
  if (written.size() >= 2 && isDriveLetter(written[0]) && written[1] == ':') {
    std::string full = narrowText(longPath(written)).substr(4);
    for (char& c : full) {
      if (c == '\\') c = '/';
    }
    return full;
  }
  return base + (base.back() == '/' ? "" : "/") + written;
}

}  // namespace qrb
