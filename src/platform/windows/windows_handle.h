// Windows handles of the file system: owned, and what the file behind one is.
#pragma once

#include <windows.h>

#include <string>

namespace qrb {

// Every file and folder is opened sharing reading, writing and deleting (see
// windows_host_files.h).
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle closed when it goes.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  void reset(HANDLE handle) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// What an open handle is. A reparse point that stands for another name (a symbolic link,
// a junction, a mount point: the name surrogates) is a Link; one of another kind (a
// file of a cloud folder, a deduplicated or compressed file) is the file or folder it
// holds. `Other` is a device or pipe; Unknown when the host would not say.
enum class HandleKind { File, Folder, Link, Other, Unknown };
HandleKind kindOf(HANDLE handle);
// True when the handle's file has a reparse point that is no name surrogate, so that
// an open that did not follow it must open the file again to reach its data.
bool hasDataReparsePoint(HANDLE handle);

// The attributes of a directory entry (FindFirstFileExW's) tell a link the same way:
// `tag` is the entry's reparse tag (its dwReserved0).
bool isLinkEntry(DWORD attributes, DWORD tag);

}  // namespace qrb
