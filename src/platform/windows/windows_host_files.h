// WindowsHostFiles: the operations of a Windows host's file system.
#pragma once

#include <map>
#include <string>

#include "platform/host_files.h"

namespace qrb {

// The W functions of the Windows API on host paths (UTF-8 inside the program, UTF-16
// towards the host).
class WindowsHostFiles : public HostFiles {
 public:
  WindowsHostFiles() = default;
  WindowsHostFiles(const WindowsHostFiles&) = delete;
  WindowsHostFiles& operator=(const WindowsHostFiles&) = delete;
  ~WindowsHostFiles() override;
  bool exists(const std::string& hostPath) override;
  std::optional<std::vector<std::string>> names(const std::string& hostFolder) override;
  std::string absolutePath(const std::string& path) override;
  std::optional<FolderOwner> otherOwnerWhenRoot(const std::string& folder) override;
  Opened open(const std::string& path, Open how) override;
  Result lock(Handle file, bool wait, bool besideFile) override;
  void setPermissions(Handle file, Reach reach, const std::string& like) override;
  int64_t length(Handle file) override;
  std::string read(Handle file, int64_t offset, size_t count) override;
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override;
  const std::string& pathOf(Handle file) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  Result renameNoReplace(const std::string& from, const std::string& to) override;
  Result makeFolderIn(const std::string& folder, const std::string& sub) override;
  Result moveInto(const std::string& folder, const std::string& name, const std::string& sub,
                  const std::string& target) override;
  void syncData(const std::vector<std::string>& paths) override;
  void syncNames(const std::string& folder) override;
  std::optional<std::string> whyFolderCannotChange(const std::string& folder) override;
  std::optional<std::vector<DirEntry>> list(const std::string& folder) override;
  std::optional<std::vector<DirEntry>> listNames(const std::string& folder) override;
};

}  // namespace qrb
