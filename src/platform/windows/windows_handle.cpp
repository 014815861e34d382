#include "platform/windows/windows_handle.h"

namespace qrb {

namespace {

// The reparse tag of a handle whose file has a reparse point; a tag that cannot be read
// is taken for a link (never followed, never read through).
DWORD reparseTag(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return IO_REPARSE_TAG_SYMLINK;
  return tag.ReparseTag;
}

}  // namespace

bool isLinkEntry(DWORD attributes, DWORD tag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag);
}

HandleKind kindOf(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return HandleKind::Other;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return HandleKind::Unknown;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      isLinkEntry(info.dwFileAttributes, reparseTag(handle))) {
    return HandleKind::Link;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HandleKind::Folder;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return HandleKind::Other;
  return HandleKind::File;
}

bool hasDataReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         !IsReparseTagNameSurrogate(reparseTag(handle));
}

}  // namespace qrb
