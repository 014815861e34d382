#include "platform/windows/windows_host_files.h"

#include "platform/failure.h"

namespace qrb {

// Not built yet: every operation is a Failure that says so, never a silent success.
namespace {
[[noreturn]] void notYet(const std::string& operation, const std::string& path) {
  throw Failure(operation + " " + path + ": the Windows file system is not built yet");
}
}  // namespace

WindowsHostFiles::~WindowsHostFiles() = default;
bool WindowsHostFiles::exists(const std::string& hostPath) { notYet("look up", hostPath); }
std::optional<std::vector<std::string>> WindowsHostFiles::names(const std::string& hostFolder) {
  notYet("list", hostFolder);
}
std::string WindowsHostFiles::absolutePath(const std::string& path) { notYet("find", path); }
std::optional<FolderOwner> WindowsHostFiles::otherOwnerWhenRoot(const std::string&) { return std::nullopt; }
HostFiles::Opened WindowsHostFiles::open(const std::string& path, Open) { notYet("open", path); }
HostFiles::Result WindowsHostFiles::lock(Handle, bool, bool) { notYet("lock", ""); }
void WindowsHostFiles::setPermissions(Handle, Reach, const std::string&) { notYet("set permissions", ""); }
int64_t WindowsHostFiles::length(Handle) { notYet("examine", ""); }
std::string WindowsHostFiles::read(Handle, int64_t, size_t) { notYet("read", ""); }
void WindowsHostFiles::write(Handle, int64_t, std::string_view) { notYet("write", ""); }
void WindowsHostFiles::close(Handle) { notYet("close", ""); }
const std::string& WindowsHostFiles::pathOf(Handle) { notYet("find", ""); }
void WindowsHostFiles::remove(const std::string& path) { notYet("delete", path); }
void WindowsHostFiles::rename(const std::string& from, const std::string&) { notYet("rename", from); }
HostFiles::Result WindowsHostFiles::renameNoReplace(const std::string& from, const std::string&) {
  notYet("rename", from);
}
HostFiles::Result WindowsHostFiles::makeFolderIn(const std::string& folder, const std::string&) {
  notYet("make folder in", folder);
}
HostFiles::Result WindowsHostFiles::moveInto(const std::string& folder, const std::string&, const std::string&,
                                             const std::string&) {
  notYet("move in", folder);
}
void WindowsHostFiles::syncData(const std::vector<std::string>&) { notYet("sync", ""); }
void WindowsHostFiles::syncNames(const std::string& folder) { notYet("sync", folder); }
std::optional<std::string> WindowsHostFiles::whyFolderCannotChange(const std::string& folder) {
  notYet("examine", folder);
}
std::optional<std::vector<DirEntry>> WindowsHostFiles::list(const std::string& folder) { notYet("list", folder); }
std::optional<std::vector<DirEntry>> WindowsHostFiles::listNames(const std::string& folder) {
  notYet("list", folder);
}

}  // namespace qrb
