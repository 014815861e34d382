// A folder of a Windows test's own, the current folder while it lives, removed at its end.
#pragma once

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/windows/host_path.h"

namespace qrb::test {

// Removes a folder and everything in it through long paths, never through a link in it
// (a link is removed itself).
inline void removeTree(const std::wstring& longFolder) {
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileExW((longFolder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Following these two entries would walk the same folder again, or climb into its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = longFolder + L"\\" + name;
      // DeleteFileW refuses a read-only file, so the attributes are reset first.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if (folder && !link) {
        removeTree(path);
      } else if (folder) {
        // A link to a folder goes by RemoveDirectoryW, which takes the link and leaves its
        // target's contents alone.
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &data));
    // The search holds the folder open, so it is closed before the folder itself is removed.
    FindClose(search);
  }
  RemoveDirectoryW(longFolder.c_str());
}

class WindowsTestFolder {
 public:
  WindowsTestFolder();
  ~WindowsTestFolder();
  WindowsTestFolder(const WindowsTestFolder&) = delete;
  WindowsTestFolder& operator=(const WindowsTestFolder&) = delete;
  // The folder, "/" between its names ("C:/users/.../qrb-test-...").
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::wstring previous_;
};

inline WindowsTestFolder::WindowsTestFolder() {
  // The process id keeps parallel test programs apart and the counter keeps folders within one
  // apart: process 812 makes qrb-test-812-0, then qrb-test-812-1.
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0) throw std::runtime_error("no temporary folder");
  std::wstring folder = std::wstring(temp, length) + L"qrb-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(counter++);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) throw std::runtime_error("cannot make the test's folder");
  std::vector<wchar_t> here(32768);
  // On success the call returns the length without the closing NUL, so the resize leaves just the
  // path.
  here.resize(GetCurrentDirectoryW(static_cast<DWORD>(here.size()), here.data()));
  previous_.assign(here.begin(), here.end());
  if (!SetCurrentDirectoryW(folder.c_str())) throw std::runtime_error("cannot enter the test's folder");
  path_ = currentFolder();
}

inline WindowsTestFolder::~WindowsTestFolder() {
  // Windows does not remove a folder that is a process's current one, so the test leaves it first.
  // The current folder belongs to the whole process: nested test folders must end in reverse
  // order.
  SetCurrentDirectoryW(previous_.c_str());
  removeTree(longPath(path_));
}


}  // namespace qrb::test
