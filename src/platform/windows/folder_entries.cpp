/*
 * Lists one Windows folder with a find search and turns each find record into a DirEntry. The path
 * is first checked for device and stream names, then made long, and only then searched. Errors
 * that mean there is no such folder give nullopt; the others throw, even in the middle of the
 * listing, so the entries gathered up to then are dropped with the exception.
 */
#include "platform/windows/folder_entries.h"

#include <windows.h>

#include "platform/failure.h"
#include "platform/windows/host_path.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_handle.h"

namespace qrb {

namespace {

// Nanoseconds since 1970 of a FILETIME (100 ns steps since 1601).
int64_t unixNanoseconds(const FILETIME& time) {
  const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  // 11644473600 seconds in steps of 100 ns; a time before 1970 comes out negative.
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000LL;
  return (ticks - kTicksFrom1601To1970) * 100;
}

// Closes a search when it goes.
struct Search {
  // A failed search gives INVALID_HANDLE_VALUE, not null, so that is the value that must not be
  // closed.
  HANDLE handle;
  ~Search() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

}  // namespace

std::optional<std::vector<DirEntry>> folderEntries(const std::string& folder, bool unreadableIsMissing) {
  if (!deviceOrStreamName(folder).empty()) return std::nullopt;
  const std::wstring wide = longPath(folder);
  WIN32_FIND_DATAW data{};
  // The root "\\?\C:\" already ends in a backslash and gets only "*"; "\\?\C:\BBS" gets "\*".
  Search search{::FindFirstFileExW((wide + (wide.back() == L'\\' ? L"*" : L"\\*")).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)};
  std::vector<DirEntry> entries;
  if (search.handle == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) {
      // No entry at all (the root of an empty drive): a folder then, or nothing.
      const DWORD attributes = ::GetFileAttributesW(wide.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
      return entries;
    }
    if (err == ERROR_PATH_NOT_FOUND || err == ERROR_DIRECTORY || err == ERROR_INVALID_NAME ||
        err == ERROR_BAD_NETPATH || err == ERROR_NOT_READY) {
      return std::nullopt;
    }
    if (err == ERROR_ACCESS_DENIED && unreadableIsMissing) return std::nullopt;
    throw Failure(windowsReason("read folder", folder, err));
  }
  // The search's opening already filled `data` with the first entry, so each round uses it before
  // asking for the next.
  for (;;) {
    const std::wstring_view name(data.cFileName);
    if (name != L"." && name != L"..") {
      DirEntry& entry = entries.emplace_back();
      entry.name = narrowText(name);
      // dwReserved0 holds the reparse tag when the attributes mark a reparse point.
      const bool link = isLinkEntry(data.dwFileAttributes, data.dwReserved0);
      entry.directory = !link && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.regular = !link && !entry.directory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
      entry.size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
      entry.modifiedNs = unixNanoseconds(data.ftLastWriteTime);
    }
    if (!::FindNextFileW(search.handle, &data)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_NO_MORE_FILES) break;
      throw Failure(windowsReason("read folder", folder, err));
    }
  }
  return entries;
}

}  // namespace qrb
