// Reading whole files and parts of files on Windows: opened for reading only, shared
// with every other opener (the game and the mailer keep the league's files open), and
// only a file on disk is read: a folder, a device or a pipe is refused before a byte is
// read.
#include "platform/read_only_file.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/current_folder.h"
#include "platform/failure.h"
#include "platform/windows/wide_text.h"

namespace qrb {

namespace {

// Closes a handle when it goes.
struct Closer {
  HANDLE handle;
  ~Closer() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// Whether the last name of `path` is one of the devices that every folder holds on
// Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension): opening it opens the
// device, not a file.
bool deviceName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && (base.back() == ' ')) base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

enum class Kind { Regular, Missing, Failed, Directory, NotRegular, Link };

struct Opened {
  Kind kind = Kind::Failed;
  HANDLE handle = INVALID_HANDLE_VALUE;
  int error = 0;      // errno value, for Failed
  uint64_t size = 0;  // for Regular
};

// Opens the file at a host path for reading; its kind is checked on the open handle.
// With `refuseLink`, a link or other reparse point at the name is not followed.
Opened openRegular(const std::string& host, bool refuseLink) {
  Opened result;
  if (host.find('\0') != std::string::npos) {
    result.error = EINVAL;
    return result;
  }
  if (deviceName(host)) {
    result.kind = Kind::NotRegular;
    return result;
  }
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (refuseLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileW(wideText(host).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    result.error = errnoOf(GetLastError());
    result.kind = result.error == ENOENT ? Kind::Missing : Kind::Failed;
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    result.kind = Kind::NotRegular;
  } else if (!GetFileInformationByHandle(handle, &info)) {
    result.error = errnoOf(GetLastError());
  } else if (refuseLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.kind = Kind::Link;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.kind = Kind::Directory;
  } else {
    result.kind = Kind::Regular;
    result.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    result.handle = handle;
    return result;
  }
  CloseHandle(handle);
  return result;
}

// Up to `count` bytes from `offset` on (fewer at the file's end), read a piece at a time
// so that memory grows with what the file holds, not with `count`; false with the errno
// value in `error`.
bool readAt(HANDLE handle, uint64_t offset, size_t count, std::string& bytes, int& error) {
  bytes.clear();
  char buffer[65536];
  while (bytes.size() < count) {
    OVERLAPPED at{};
    const uint64_t position = offset + bytes.size();
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD ask = static_cast<DWORD>(std::min(count - bytes.size(), sizeof buffer));
    DWORD got = 0;
    if (!ReadFile(handle, buffer, ask, &got, &at)) {
      const DWORD why = GetLastError();
      if (why == ERROR_HANDLE_EOF) break;
      error = errnoOf(why);
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return true;
}

}  // namespace

std::optional<std::string> readWholeFile(FileSystem& files, std::string_view path, size_t limit, LinkAtName link) {
  // Named in full in every failure, whatever the current folder was.
  const std::string host = absoluteHostPath(files.hostPath(path));
  Opened opened = openRegular(host, link == LinkAtName::Refused);
  Closer closer{opened.handle};
  switch (opened.kind) {
    case Kind::Missing: return std::nullopt;
    case Kind::Failed: throw Failure(systemReason("open", host, opened.error));
    case Kind::Link: throw Failure("open " + host + ": a symbolic link; nothing is read through it");
    case Kind::Directory:
    case Kind::NotRegular: throw Failure("read " + host + ": not a regular file");
    case Kind::Regular: break;
  }
  if (opened.size > limit) {
    throw Failure("read " + host + ": " + std::to_string(opened.size) + " bytes, more than the " +
                  std::to_string(limit) + " a file of the league may hold");
  }
  // One more byte than the limit is asked for: a file that grew past it is told apart.
  std::string bytes;
  int error = 0;
  if (!readAt(opened.handle, 0, limit + 1, bytes, error)) throw Failure(systemReason("read", host, error));
  if (bytes.size() > limit) throw Failure("read " + host + ": it grew past " + std::to_string(limit) + " bytes while being read");
  return bytes;
}

namespace {

// The open of readHostFile and readHostFilePart: the handle, or the outcome in `result`.
HANDLE openForRead(const std::string& hostPath, HostFileRead& result) {
  Opened opened = openRegular(hostPath, false);
  switch (opened.kind) {
    case Kind::Regular: result.size = opened.size; return opened.handle;
    case Kind::Directory: result.outcome = HostFileRead::Outcome::Directory; break;
    case Kind::NotRegular:
    case Kind::Link: result.outcome = HostFileRead::Outcome::NotRegular; break;
    case Kind::Missing:
    case Kind::Failed: result.reason = std::strerror(opened.error); break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HostFileRead readHostFile(const std::string& hostPath, size_t limit) {
  HostFileRead result;
  Closer closer{openForRead(hostPath, result)};
  if (closer.handle == INVALID_HANDLE_VALUE) return result;
  if (result.size > limit) {
    result.outcome = HostFileRead::Outcome::TooLarge;
    return result;
  }
  result.size = 0;
  int error = 0;
  if (!readAt(closer.handle, 0, limit + 1, result.bytes, error)) {
    result.reason = std::strerror(error);
    return result;
  }
  if (result.bytes.size() > limit) {
    result.outcome = HostFileRead::Outcome::Grew;
    result.bytes.clear();
    return result;
  }
  result.outcome = HostFileRead::Outcome::Read;
  return result;
}

HostFileRead readHostFilePart(const std::string& hostPath, uint64_t offset, size_t count) {
  HostFileRead result;
  Closer closer{openForRead(hostPath, result)};
  if (closer.handle == INVALID_HANDLE_VALUE) return result;
  int error = 0;
  if (!readAt(closer.handle, offset, count, result.bytes, error)) {
    result.reason = std::strerror(error);
    return result;
  }
  result.outcome = HostFileRead::Outcome::Read;
  return result;
}

}  // namespace qrb
