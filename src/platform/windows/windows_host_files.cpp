#include "platform/windows/windows_host_files.h"

#include <windows.h>

#include <climits>

#include "platform/current_folder.h"
#include "platform/failure.h"
#include "platform/lock_file.h"
#include "platform/path_resolver.h"
#include "platform/windows/folder_entries.h"
#include "platform/windows/host_path.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_handle.h"

namespace qrb {

namespace {

using Outcome = HostFiles::Outcome;

HostFiles::Result done() { return {Outcome::Done, {}}; }

// The reason given for a name that Windows takes for a device or a stream.
std::string deviceReason(const std::string& operation, const std::string& path, const std::string& name) {
  return operation + " " + path + ": \"" + name + "\" is a name Windows gives a device or a stream, never a file";
}

// A Failure unless no name of the path is a device's or a stream's.
void refuseDevice(const std::string& operation, const std::string& path) {
  const std::string name = deviceOrStreamName(path);
  if (!name.empty()) throw Failure(deviceReason(operation, path, name));
}

// The byte an exclusive lock is taken on: far past the end of any file of the program,
// so that the lock (which Windows enforces on reads and writes of the bytes it covers)
// never stands in the way of the file's own bytes.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

// Takes the exclusive lock of an open handle, once or (waiting) up to 400 times 5 ms
// apart. The error of the last try, 0 when the lock is held.
DWORD takeLock(HANDLE handle, bool wait) {
  int tries = wait ? 400 : 1;
  for (;;) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 0;
    const DWORD err = ::GetLastError();
    if (err != ERROR_LOCK_VIOLATION || --tries == 0) return err;
    ::Sleep(5);
  }
}

// True when the handle's file has lost its name: deleted while open (a run tidying its
// folder holds the lock while it deletes), or its name now another file's, so no longer
// the file meant. Told by the deletion the host keeps pending and by the file that the
// name opens now (volume and file number), as the host may do either.
bool lostItsName(HANDLE handle, const std::string& path) {
  FILE_STANDARD_INFO standard{};
  if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
      (standard.DeletePending || standard.NumberOfLinks == 0)) {
    return true;
  }
  BY_HANDLE_FILE_INFORMATION held{};
  if (!::GetFileInformationByHandle(handle, &held)) return false;
  OwnedHandle named(::CreateFileW(longPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION now{};
  if (!named.valid()) return ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND;
  if (!::GetFileInformationByHandle(named.get(), &now)) return false;
  return now.dwVolumeSerialNumber != held.dwVolumeSerialNumber || now.nFileIndexHigh != held.nFileIndexHigh ||
         now.nFileIndexLow != held.nFileIndexLow;
}

// The lock file of a file opened exclusively (see lock_file.h), beside it; null when it
// cannot be had (a name there that is not a regular file, or one this account may not
// open): the file's own lock is taken then.
HANDLE openLockFile(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  OwnedHandle lock(::CreateFileW(longPath(folder + lockFileNameFor(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 kShareAll, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                 nullptr));
  if (!lock.valid() || kindOf(lock.get()) != HandleKind::File) return nullptr;
  return lock.release();
}

// True when another program holds the file open without sharing its deletion, so that
// no rename may replace it or take its name away until it lets go.
bool heldWithoutDeleteSharing(const std::wstring& path) {
  OwnedHandle probe(::CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// How long a replacing rename waits for a program that holds its target (the game
// showing TOP-IBBS.DAT, the mailer sending a packet): 250 tries 20 ms apart.
constexpr int kHeldTries = 250;
constexpr DWORD kHeldPauseMs = 20;

// The reasons a folder cannot take a file moved into it: no access, a read-only or full
// disk, a folder on another drive.
bool cannotTake(DWORD err) {
  return err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT || err == ERROR_DISK_FULL ||
         err == ERROR_HANDLE_DISK_FULL || err == ERROR_NOT_SAME_DEVICE;
}

// What the host path names, without following a link at its end; nothing when nothing
// does.
std::optional<DWORD> attributesOf(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool namesOwnDot(const std::string& path) {
  return path == "." || (path.size() >= 2 && path.back() == '.' &&
                         (path[path.size() - 2] == '/' || path[path.size() - 2] == '\\'));
}

}  // namespace

WindowsHostFiles::~WindowsHostFiles() {
  for (auto& [number, file] : open_) {
    if (file.lockFile != nullptr) ::CloseHandle(file.lockFile);
    ::CloseHandle(file.handle);
  }
}

bool WindowsHostFiles::exists(const std::string& hostPath) {
  // No file of the program has such a name, and the host would answer for the device.
  if (!deviceOrStreamName(hostPath).empty()) return false;
  if (const std::optional<DWORD> attributes = attributesOf(longPath(hostPath))) {
    // Windows takes "X\." for X itself, a file too; a folder's own "." is there only
    // when X is a folder, which is how the run tells a configured folder from a file.
    return !namesOwnDot(hostPath) || (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  const DWORD err = ::GetLastError();
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME ||
      err == ERROR_BAD_NETPATH || err == ERROR_BAD_NET_NAME || err == ERROR_NOT_READY || err == ERROR_INVALID_DRIVE ||
      err == ERROR_DIRECTORY) {
    return false;
  }
  // A file deleted while another program still has it open: its name is there until then.
  if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) return true;
  throw Failure(windowsReason("look up", hostPath, err));
}

std::optional<std::vector<std::string>> WindowsHostFiles::names(const std::string& hostFolder) {
  std::optional<std::vector<DirEntry>> entries = folderEntries(hostFolder.empty() ? "." : hostFolder, true);
  if (!entries) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(entries->size());
  for (DirEntry& entry : *entries) names.push_back(std::move(entry.name));
  return names;
}

std::string WindowsHostFiles::absolutePath(const std::string& path) { return absoluteHostPath(path); }

std::optional<FolderOwner> WindowsHostFiles::otherOwnerWhenRoot(const std::string&) { return std::nullopt; }

WindowsHostFiles::OpenFile& WindowsHostFiles::openFile(Handle file) {
  auto it = open_.find(file);
  if (it == open_.end()) throw Failure("file handle " + std::to_string(file) + " is not open");
  return it->second;
}

HostFiles::Opened WindowsHostFiles::open(const std::string& path, Open how) {
  const char* verb = how == Open::New ? "create" : "open";
  if (const std::string device = deviceOrStreamName(path); !device.empty()) {
    return {Outcome::NotFile, -1, deviceReason(verb, path, device)};
  }
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  // A folder is opened too (backup semantics), so that it is told apart from a refusal.
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
  switch (how) {
    case Open::ReadWriteOrNew:
      disposition = OPEN_ALWAYS;
      flags &= ~static_cast<DWORD>(FILE_FLAG_OPEN_REPARSE_POINT);
      break;
    case Open::New:
      disposition = CREATE_NEW;
      break;
    case Open::ReadWriteExisting:
      break;
    case Open::ReadExisting:
      access = GENERIC_READ;
      break;
    case Open::ReadWriteOrNewNoFollow:
      disposition = OPEN_ALWAYS;
      break;
  }
  const std::wstring wide = longPath(path);
  OwnedHandle handle(::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr));
  if (!handle.valid()) {
    const DWORD err = ::GetLastError();
    return {windowsOutcome(err), -1, windowsReason(verb, path, err)};
  }
  switch (kindOf(handle.get())) {
    case HandleKind::File:
      break;
    case HandleKind::Link:
      return {Outcome::Link, -1, std::string(verb) + " " + path + ": a symbolic link or junction, not followed"};
    case HandleKind::Folder:
    case HandleKind::Other:
      return {Outcome::NotFile, -1, std::string(verb) + " " + path + ": not a regular file"};
    case HandleKind::Unknown: {
      const DWORD err = ::GetLastError();
      return {Outcome::Failed, -1, windowsReason("measure", path, err)};
    }
  }
  // A file of a cloud folder or a deduplicated one: its data is reached by opening it
  // again through its reparse point.
  if ((flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0 && hasDataReparsePoint(handle.get())) {
    OwnedHandle data(::CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!data.valid()) {
      const DWORD err = ::GetLastError();
      return {windowsOutcome(err), -1, windowsReason(verb, path, err)};
    }
    if (kindOf(data.get()) != HandleKind::File) return {Outcome::NotFile, -1, std::string(verb) + " " + path + ": not a regular file"};
    handle.reset(data.release());
  }
  if (next_ == INT_MAX) throw Failure(std::string(verb) + " " + path + ": no file handle number is left");
  const Handle number = next_++;
  open_[number] = OpenFile{handle.release(), path, nullptr};
  return {Outcome::Done, number, {}};
}

HostFiles::Result WindowsHostFiles::lock(Handle file, bool wait, bool besideFile) {
  OpenFile& open = openFile(file);
  if (besideFile) {
    HANDLE lockFile = openLockFile(open.path);
    if (const DWORD err = takeLock(lockFile != nullptr ? lockFile : open.handle, wait); err != 0) {
      if (lockFile != nullptr) ::CloseHandle(lockFile);
      if (err == ERROR_LOCK_VIOLATION) return {Outcome::Busy, {}};
      return {Outcome::Failed, windowsReason("lock", open.path, err)};
    }
    if (lockFile != nullptr) {
      if (open.lockFile != nullptr) ::CloseHandle(open.lockFile);
      open.lockFile = lockFile;
    }
    return done();
  }
  const DWORD err = takeLock(open.handle, wait);
  if (err == ERROR_LOCK_VIOLATION || (err == 0 && lostItsName(open.handle, open.path))) return {Outcome::Busy, {}};
  if (err != 0) return {Outcome::Failed, windowsReason("lock", open.path, err)};
  return done();
}

void WindowsHostFiles::setPermissions(Handle file, Reach, const std::string&) { openFile(file); }

int64_t WindowsHostFiles::length(Handle file) {
  OpenFile& open = openFile(file);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(open.handle, &size)) throw Failure(windowsReason("measure", open.path, ::GetLastError()));
  return size.QuadPart;
}

std::string WindowsHostFiles::read(Handle file, int64_t offset, size_t count) {
  OpenFile& open = openFile(file);
  if (offset < 0) throw Failure("read " + open.path + ": negative offset");
  std::string out(count, '\0');
  size_t done = 0;
  while (done < count) {
    const uint64_t at = static_cast<uint64_t>(offset) + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(open.handle, out.data() + done, want, &got, &position)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_HANDLE_EOF) break;  // the rest reads as zero bytes
      throw Failure(windowsReason("read", open.path, err));
    }
    if (got == 0) break;
    done += got;
  }
  return out;
}

void WindowsHostFiles::write(Handle file, int64_t offset, std::string_view bytes) {
  OpenFile& open = openFile(file);
  if (offset < 0) throw Failure("write " + open.path + ": negative offset");
  size_t done = 0;
  while (done < bytes.size()) {
    const uint64_t at = static_cast<uint64_t>(offset) + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(open.handle, bytes.data() + done, want, &wrote, &position)) {
      throw Failure(windowsReason("write", open.path, ::GetLastError()));
    }
    if (wrote == 0) throw Failure("write " + open.path + ": nothing written");
    done += wrote;
  }
}

void WindowsHostFiles::close(Handle file) {
  OpenFile open = openFile(file);
  open_.erase(file);
  if (open.lockFile != nullptr) ::CloseHandle(open.lockFile);
  if (!::CloseHandle(open.handle)) throw Failure(windowsReason("close", open.path, ::GetLastError()));
}

const std::string& WindowsHostFiles::pathOf(Handle file) { return openFile(file).path; }

void WindowsHostFiles::remove(const std::string& path) {
  refuseDevice("delete", path);
  if (!::DeleteFileW(longPath(path).c_str())) throw Failure(windowsReason("delete", path, ::GetLastError()));
}

void WindowsHostFiles::rename(const std::string& from, const std::string& to) {
  refuseDevice("rename " + from + " to", to);
  refuseDevice("rename", from);
  const std::wstring source = longPath(from);
  const std::wstring target = longPath(to);
  for (int tries = 1;; ++tries) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    const DWORD err = ::GetLastError();
    // A program that holds the file open without sharing its deletion: waited for
    // within the bound, then a failure that keeps both files as they are.
    const bool held = err == ERROR_SHARING_VIOLATION ||
                      (err == ERROR_ACCESS_DENIED && (heldWithoutDeleteSharing(target) || heldWithoutDeleteSharing(source)));
    if (!held) throw Failure(windowsReason("rename " + from + " to", to, err));
    if (tries == kHeldTries) {
      const std::string heldName = heldWithoutDeleteSharing(source) ? from : to;
      throw Failure("rename " + from + " to " + to + ": " + heldName +
                    " is held open by another program that does not let it be replaced or renamed (waited " +
                    std::to_string(kHeldTries * kHeldPauseMs / 1000) + " seconds); " + from + " is kept");
    }
    ::Sleep(kHeldPauseMs);
  }
}

HostFiles::Result WindowsHostFiles::renameNoReplace(const std::string& from, const std::string& to) {
  refuseDevice("rename " + from + " to", to);
  refuseDevice("rename", from);
  if (::MoveFileExW(longPath(from).c_str(), longPath(to).c_str(), MOVEFILE_WRITE_THROUGH)) return done();
  const DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
    return {Outcome::Taken, "rename " + from + " to " + to + ": the name is taken"};
  }
  throw Failure(windowsReason("rename " + from + " to", to, err));
}

HostFiles::Result WindowsHostFiles::makeFolderIn(const std::string& folder, const std::string& sub) {
  refuseDevice("open", folder);
  const std::optional<DWORD> base = attributesOf(longPath(folder));
  if (!base) throw Failure(windowsReason("open", folder, ::GetLastError()));
  if ((*base & FILE_ATTRIBUTE_DIRECTORY) == 0) throw Failure(windowsReason("open", folder, ERROR_DIRECTORY));
  const std::string host = childPath(folder, sub);
  if (const std::string device = deviceOrStreamName(sub); !device.empty()) {
    return {Outcome::NotFile, deviceReason("make folder", host, device)};
  }
  const std::wstring wide = longPath(host);
  if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return {Outcome::Denied, windowsReason("make folder", host, ::GetLastError())};
  }
  // The folder itself, never what a link of that name points to.
  OwnedHandle into(::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!into.valid()) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_ACCESS_DENIED) return {Outcome::Denied, windowsReason("open", host, err)};
    throw Failure(windowsReason("open", host, err));
  }
  if (kindOf(into.get()) != HandleKind::Folder) return {Outcome::NotFile, "open " + host + ": not a folder"};
  return done();
}

HostFiles::Result WindowsHostFiles::moveInto(const std::string& folder, const std::string& name, const std::string& sub,
                                             const std::string& target) {
  refuseDevice("open", folder);
  const std::string subHost = childPath(folder, sub);
  const std::string from = childPath(folder, name);
  const std::string to = childPath(subHost, target);
  if (const std::string device = deviceOrStreamName(sub + "/" + target); !device.empty()) {
    return {Outcome::Denied, deviceReason("move " + from + " to", to, device)};
  }
  refuseDevice("move", from);
  // The folder itself, never through a link at its name, held without sharing its
  // deletion so that nobody can put another in its place during the move.
  OwnedHandle into(::CreateFileW(longPath(subHost).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
  if (!into.valid()) {
    const DWORD err = ::GetLastError();
    if (windowsOutcome(err) == Outcome::Missing || cannotTake(err) || err == ERROR_DIRECTORY ||
        err == ERROR_SHARING_VIOLATION) {
      return {Outcome::Denied, windowsReason("open", subHost, err)};
    }
    throw Failure(windowsReason("open", subHost, err));
  }
  if (kindOf(into.get()) != HandleKind::Folder) return {Outcome::Denied, "open " + subHost + ": not a folder"};
  if (::MoveFileExW(longPath(from).c_str(), longPath(to).c_str(), MOVEFILE_WRITE_THROUGH)) return done();
  const DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return {Outcome::Taken, to + ": the name is taken"};
  if (cannotTake(err)) return {Outcome::Denied, "move " + from + " into " + subHost + ": refused"};
  throw Failure(windowsReason("move " + from + " to", to, err));
}

void WindowsHostFiles::syncData(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    refuseDevice("sync", path);
    const std::wstring wide = longPath(path);
    OwnedHandle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD err = ::GetLastError();
      // A file this account may only read was never written by it: nothing to put on disk.
      if (err == ERROR_ACCESS_DENIED && attributesOf(wide)) continue;
      throw Failure(windowsReason("open", path, err));
    }
    if (!::FlushFileBuffers(file.get())) throw Failure(windowsReason("sync", path, ::GetLastError()));
  }
}

void WindowsHostFiles::syncNames(const std::string& folder) {
  refuseDevice("sync", folder);
  const std::wstring wide = longPath(folder);
  OwnedHandle handle(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid() && ::GetLastError() == ERROR_ACCESS_DENIED) {
    handle.reset(
        ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  }
  if (!handle.valid()) throw Failure(windowsReason("open", folder, ::GetLastError()));
  if (::FlushFileBuffers(handle.get())) return;
  const DWORD err = ::GetLastError();
  // A file system that cannot flush a folder on its own keeps the names with the files'
  // data (and the moves were written through): nothing more to wait for.
  if (err == ERROR_INVALID_FUNCTION || err == ERROR_INVALID_PARAMETER || err == ERROR_ACCESS_DENIED) return;
  throw Failure(windowsReason("sync", folder, err));
}

std::optional<std::string> WindowsHostFiles::whyFolderCannotChange(const std::string& folder) {
  if (const std::string device = deviceOrStreamName(folder); !device.empty()) {
    return "\"" + device + "\" is a name Windows gives a device or a stream";
  }
  // The access a new file and a deletion need, checked by the host against the folder's
  // access list; nothing is changed.
  OwnedHandle handle(::CreateFileW(longPath(folder).c_str(), FILE_ADD_FILE | FILE_DELETE_CHILD, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return windowsMessage(::GetLastError());
  if (kindOf(handle.get()) != HandleKind::Folder) return windowsMessage(ERROR_DIRECTORY);
  return std::nullopt;
}

std::optional<std::vector<DirEntry>> WindowsHostFiles::list(const std::string& folder) {
  return folderEntries(folder.empty() ? "." : folder, false);
}

std::optional<std::vector<DirEntry>> WindowsHostFiles::listNames(const std::string& folder) {
  std::optional<std::vector<DirEntry>> entries = folderEntries(folder.empty() ? "." : folder, false);
  if (!entries) return std::nullopt;
  // Names and kinds only, as on every host.
  for (DirEntry& entry : *entries) {
    entry.size = 0;
    entry.modifiedNs = 0;
  }
  return entries;
}

}  // namespace qrb
