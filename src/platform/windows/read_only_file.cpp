#include "platform/read_only_file.h"

#include <windows.h>

#include "platform/current_folder.h"
#include "platform/failure.h"
#include "platform/windows/host_path.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_handle.h"

namespace qrb {

namespace {

// Appends up to `count` bytes from `offset` on to `into`, fewer at the end of the file,
// in pieces, so that memory grows with what the file holds and not with `count`. False
// with the error in `err` when the host refuses (`into` then as it was).
bool readAt(HANDLE handle, uint64_t offset, size_t count, std::string& into, DWORD& err) {
  const size_t start = into.size();
  char buffer[65536];
  size_t done = 0;
  while (done < count) {
    const uint64_t at = offset + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, sizeof buffer));
    if (!::ReadFile(handle, buffer, want, &got, &position)) {
      err = ::GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      into.resize(start);
      return false;
    }
    if (got == 0) break;
    into.append(buffer, got);
    done += got;
  }
  return true;
}

// Opens the file at a host path for reading only, sharing it with every other program,
// never creating it, a link at its name not followed when `noFollow`; the kind of what was
// opened is in `kind`.
OwnedHandle openForReading(const std::string& path, bool noFollow, HandleKind& kind, DWORD& err) {
  kind = HandleKind::Unknown;
  if (!deviceOrStreamName(path).empty()) {
    kind = HandleKind::Other;
    return OwnedHandle();
  }
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  OwnedHandle handle(::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
  if (!handle.valid()) {
    err = ::GetLastError();
    return handle;
  }
  kind = kindOf(handle.get());
  if (kind == HandleKind::File && noFollow && hasDataReparsePoint(handle.get())) {
    handle.reset(::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) err = ::GetLastError();
  }
  return handle;
}

int64_t sizeOf(HANDLE handle) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

}  // namespace

std::optional<std::string> readWholeFile(FileSystem& files, std::string_view path, size_t limit, LinkAtName link) {
  // Named in full in every failure, whatever the current folder was.
  const std::string host = absoluteHostPath(files.hostPath(path));
  HandleKind kind;
  DWORD err = 0;
  OwnedHandle handle = openForReading(host, link == LinkAtName::Refused, kind, err);
  if (kind == HandleKind::Other) throw Failure("read " + host + ": not a regular file");
  if (!handle.valid()) {
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw Failure(windowsReason("open", host, err));
  }
  if (kind == HandleKind::Link) throw Failure("open " + host + ": a symbolic link; nothing is read through it");
  if (kind != HandleKind::File) throw Failure("read " + host + ": not a regular file");
  const int64_t size = sizeOf(handle.get());
  if (size < 0) throw Failure(windowsReason("examine", host, ::GetLastError()));
  if (static_cast<uint64_t>(size) > limit) {
    throw Failure("read " + host + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
                  " a file of the league may hold");
  }
  std::string bytes;
  // One byte more than the limit tells a file that grew while it was read.
  if (!readAt(handle.get(), 0, limit + 1, bytes, err)) throw Failure(windowsReason("read", host, err));
  if (bytes.size() > limit) throw Failure("read " + host + ": it grew past " + std::to_string(limit) + " bytes while being read");
  return bytes;
}

namespace {

// Opens the regular file at a host path for reading; an invalid handle with the outcome
// in `result` otherwise.
OwnedHandle openRegular(const std::string& hostPath, HostFileRead& result) {
  HandleKind kind;
  DWORD err = 0;
  OwnedHandle handle = openForReading(hostPath, false, kind, err);
  if (kind == HandleKind::Other) {
    result.outcome = HostFileRead::Outcome::NotRegular;
    return OwnedHandle();
  }
  if (!handle.valid()) {
    result.reason = windowsMessage(err);
    return handle;
  }
  if (kind != HandleKind::File) {
    result.outcome = kind == HandleKind::Folder ? HostFileRead::Outcome::Directory : HostFileRead::Outcome::NotRegular;
    return OwnedHandle();
  }
  const int64_t size = sizeOf(handle.get());
  if (size < 0) {
    result.reason = windowsMessage(::GetLastError());
    return OwnedHandle();
  }
  result.size = static_cast<uint64_t>(size);
  return handle;
}

}  // namespace

HostFileRead readHostFile(const std::string& hostPath, size_t limit) {
  HostFileRead result;
  OwnedHandle handle = openRegular(hostPath, result);
  if (!handle.valid()) return result;
  if (result.size > limit) {
    result.outcome = HostFileRead::Outcome::TooLarge;
    return result;
  }
  result.size = 0;
  DWORD err = 0;
  if (!readAt(handle.get(), 0, limit + 1, result.bytes, err)) {
    result.reason = windowsMessage(err);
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
  OwnedHandle handle = openRegular(hostPath, result);
  if (!handle.valid()) return result;
  DWORD err = 0;
  if (!readAt(handle.get(), offset, count, result.bytes, err)) {
    result.reason = windowsMessage(err);
    return result;
  }
  result.outcome = HostFileRead::Outcome::Read;
  return result;
}

}  // namespace qrb
