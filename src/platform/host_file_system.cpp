#include "platform/host_file_system.h"

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace qrb {

namespace {

using Outcome = HostFiles::Outcome;

bool locked(Access access) { return access == Access::Exclusive || access == Access::ExclusiveWait; }

// The handle of an open that must have succeeded.
FileSystem::Handle openedOrFail(const HostFiles::Opened& opened) {
  if (opened.outcome != Outcome::Done) throw Failure(opened.reason);
  return opened.handle;
}

// The most names a refused file may take in BAD: its own, then ".1" to ".999".
constexpr int kMostSuffixes = 999;

}  // namespace

std::string HostFileSystem::folderPath(std::string_view folder) {
  return folder.empty() ? std::string(".") : hostPath(joinPath(folder, ""));
}

FileSystem::Handle HostFileSystem::open(std::string_view path, Access access) {
  const std::string host = hostPath(path);
  const Handle file = openedOrFail(host_.open(host, HostFiles::Open::ReadWriteOrNew));
  if (!locked(access)) return file;
  // On the lock file beside it, so a reader of the file cannot hold a run up.
  const HostFiles::Result lock = host_.lock(file, access == Access::ExclusiveWait, true);
  if (lock.outcome == Outcome::Done) return file;
  host_.close(file);
  if (lock.outcome == Outcome::Busy) throw Failure("open " + host + ": in use by another program");
  throw Failure(lock.reason);
}

std::optional<FileSystem::Handle> HostFileSystem::create(std::string_view path, Access access) {
  const HostFiles::Opened made = host_.open(hostPath(path), HostFiles::Open::New);
  if (made.outcome == Outcome::Taken) return std::nullopt;
  const Handle file = openedOrFail(made);
  if (!locked(access)) return file;
  // The file's own lock: between the creation and the lock a run tidying the folder may
  // have taken the new file for one left behind, and it holds that lock while it deletes
  // it (Busy then).
  const HostFiles::Result lock = host_.lock(file, access == Access::ExclusiveWait, false);
  if (lock.outcome == Outcome::Done) return file;
  host_.close(file);
  if (lock.outcome == Outcome::Busy) return std::nullopt;
  throw Failure(lock.reason);
}

std::optional<FileSystem::Handle> HostFileSystem::openUnlessHeld(std::string_view path) {
  const std::string host = hostPath(path);
  HostFiles::Opened opened = host_.open(host, HostFiles::Open::ReadWriteExisting);
  // Another account's file that this one may read: its lock tells as much.
  if (opened.outcome == Outcome::Denied) opened = host_.open(host, HostFiles::Open::ReadExisting);
  if (opened.outcome == Outcome::Missing || opened.outcome == Outcome::Denied) return std::nullopt;
  const Handle file = openedOrFail(opened);
  const HostFiles::Result lock = host_.lock(file, false, false);
  if (lock.outcome == Outcome::Done) return file;
  host_.close(file);
  if (lock.outcome == Outcome::Busy) return std::nullopt;
  throw Failure(lock.reason);
}

void HostFileSystem::setPermissions(Handle file, Reach reach, std::string_view like) {
  host_.setPermissions(file, reach, like.empty() ? std::string() : hostPath(like));
}

void HostFileSystem::rename(std::string_view from, std::string_view to) {
  const std::string a = hostPath(from);
  host_.rename(a, hostPath(to));
}

void HostFileSystem::renameExact(std::string_view from, std::string_view to) {
  const std::string a = hostPath(from);
  const std::string b(to);
  if (b.find('\0') != std::string::npos) throw Failure("rename " + a + " to " + b + ": the path holds a NUL byte");
  host_.rename(a, b);
}

bool HostFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  const std::string a = hostPath(from);
  return host_.renameNoReplace(a, hostPath(to)).outcome == Outcome::Done;
}

void HostFileSystem::syncData(const std::vector<std::string>& paths) {
  std::vector<std::string> hosts;
  hosts.reserve(paths.size());
  for (const std::string& path : paths) hosts.push_back(hostPath(path));
  host_.syncData(hosts);
}

bool HostFileSystem::exists(std::string_view path) {
  bool found = false;
  resolver_.resolve(path, &found);
  return found;
}

std::pair<std::string, std::string> HostFileSystem::listedParts(std::string_view path) {
  const size_t cut = path.find_last_of("\\/");
  std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
    throw Failure("refused \"" + std::string(path.substr(0, path.find('\0'))) + "\": it names no file");
  }
  // The folder named with its separator is the folder itself ("/" alone is the root).
  std::string folder = cut == std::string_view::npos ? std::string(".") : hostPath(path.substr(0, cut + 1));
  return {folder, name};
}

std::optional<FileSystem::Handle> HostFileSystem::openListed(std::string_view path) {
  auto [folder, name] = listedParts(path);
  const HostFiles::Opened opened = host_.open(childPath(folder, name), HostFiles::Open::ReadExisting);
  // Gone, a symbolic link, or no regular file: nothing a listing may hand on.
  if (opened.outcome == Outcome::Missing || opened.outcome == Outcome::Link || opened.outcome == Outcome::NotFile) {
    return std::nullopt;
  }
  return openedOrFail(opened);
}

FileSystem::NoFollowOpen HostFileSystem::openNoFollow(std::string_view path, OpenFor purpose) {
  const std::string host = hostPath(path);
  const bool reading = purpose == OpenFor::Reading;
  HostFiles::Opened opened =
      host_.open(host, reading ? HostFiles::Open::ReadExisting : HostFiles::Open::ReadWriteOrNewNoFollow);
  bool writable = !reading;
  if (opened.outcome == Outcome::Denied && writable) {
    // Another account's file that this one may read: it is read, not written. Missing
    // now means the folder refused the new file: the first refusal stands.
    HostFiles::Opened readOnly = host_.open(host, HostFiles::Open::ReadExisting);
    writable = false;
    if (readOnly.outcome != Outcome::Missing) opened = std::move(readOnly);
  }
  switch (opened.outcome) {
    case Outcome::Done:
      return {AtName::File, opened.handle, writable};
    case Outcome::Missing:
      if (reading) return {AtName::Nothing};
      break;
    case Outcome::Link:
      return {AtName::Link};
    case Outcome::NotFile:
      return {AtName::Special};
    default:
      break;
  }
  throw Failure(opened.reason);
}

std::optional<std::string> HostFileSystem::moveAside(std::string_view path, std::string_view folderName) {
  auto [folder, name] = listedParts(path);
  const std::string aside(folderName);
  // A folder that cannot be made, or that is no folder, leaves the file where it is.
  const HostFiles::Result made = host_.makeFolderIn(folder, aside);
  if (made.outcome == Outcome::NotFile || made.outcome == Outcome::Denied) return std::nullopt;
  if (made.outcome != Outcome::Done) throw Failure(made.reason);
  for (int k = 0; k <= kMostSuffixes; ++k) {
    const std::string target = k == 0 ? name : name + "." + std::to_string(k);
    const HostFiles::Result moved = host_.moveInto(folder, name, aside, target);
    if (moved.outcome == Outcome::Done) return aside + "/" + target;
    if (moved.outcome == Outcome::Denied) return std::nullopt;
    if (moved.outcome != Outcome::Taken) throw Failure(moved.reason);
  }
  return std::nullopt;
}

}  // namespace qrb
