/*
 * Changes the process's current folder and makes paths absolute against it by joining text, so
 * ".." and links in the path stay as written.
 */
#include "platform/current_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/failure.h"

namespace qrb {

void changeFolder(const std::string& folder) {
  // c_str() would end at the NUL, and chdir would enter the shorter path.
  if (folder.find('\0') != std::string::npos) throw Failure("enter " + folder + ": the path holds a NUL byte");
  if (::chdir(folder.c_str()) != 0) throw Failure(systemReason("enter", folder, errno));
}

std::string absoluteHostPath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::vector<char> buffer(PATH_MAX + 1);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) throw Failure(systemReason("find", ".", errno));
  std::string base(buffer.data());
  if (path.empty() || path == ".") return base;
  // Below the root, "a" must give "/a", not "//a".
  if (base.back() != '/') base += '/';
  return base + path;
}

}  // namespace qrb
