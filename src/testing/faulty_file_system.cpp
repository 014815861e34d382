/*
 * Runs each operation through one sequence: count() numbers and names it and may throw in its
 * place, after() arms a guard with that number, the inner file system does the work, and the disk
 * model, when there is one, is told what changed. The guard's destructor comes last, so a cut or
 * kill sees the operation finished. count() must run before after(), which copies the counter.
 * Opens also store the host path of their handle, so that later operations on the handle can be
 * named by it.
 */
#include "testing/faulty_file_system.h"

#include "platform/failure.h"
#include "platform/process.h"

namespace qrb {

// Runs when the operation it guards is over, whether it returned or threw: the cut keeps
// what the disk may hold at that moment, the kill stops the process.
FaultyFileSystem::AfterOperation::~AfterOperation() {
  // Operations are numbered from 1, so a cutAfter_ or killAfter_ of 0 matches none. An operation
  // that count() fails has no guard yet and so triggers neither.
  if (number == files.cutAfter_ && files.disk_ != nullptr) {
    files.cutStates_ = files.disk_->cutStates();
    files.cutSeen_ = files.disk_->seen();
    files.cutOperation_ = files.lastOperation_;
  }
  if (number == files.killAfter_) killOwnProcess();
}

// The counter moves before it is compared, so failAt_ 1 hits the first operation. The throw comes
// before the caller reaches the inner file system, and the failing operation is already recorded.
void FaultyFileSystem::count(const std::string& what) {
  ++count_;
  lastOperation_ = what;
  if (recording_) recorded_.push_back(what);
  if (count_ == failAt_) {
    failed_ = what;
    throw Failure(what + ": injected fault");
  }
}

// Must follow the rename's own count(), whose entry is the last one: "rename /a" becomes "rename
// /a to /b". lastOperation_ and failed_ keep the short form.
void FaultyFileSystem::recordTarget(std::string_view target) {
  if (recording_) recorded_.back() += " to " + std::string(target);
}

std::string FaultyFileSystem::pathOf(Handle file) const {
  auto it = paths_.find(file);
  return it == paths_.end() ? std::string("file handle ") + std::to_string(file) : it->second;
}

template <typename OpenOnInner>
std::optional<FileSystem::Handle> FaultyFileSystem::countedOpen(const char* verb, std::string_view path,
                                                                OpenOnInner openOnInner) {
  std::string host = inner_.hostPath(path);
  // The parentheses make " " + host a string first; verb + " " would try to add two pointers.
  count(verb + (" " + host));
  AfterOperation guard = after();
  std::optional<Handle> file = openOnInner();
  // An open that gives no handle still counts as an operation, but leaves no path behind.
  if (file) paths_[*file] = host;
  return file;
}

FileSystem::Handle FaultyFileSystem::open(std::string_view path, Access access) {
  return *countedOpen("open", path, [&] {
    // Asked before the open, which may itself create the file and hide that it was new. Asking
    // inner_ directly keeps this look-up out of the count.
    bool there = disk_ != nullptr && inner_.exists(path);
    Handle file = inner_.open(path, access);
    if (disk_) disk_->opened(file, inner_.hostPath(path), !there);
    return std::optional<Handle>(file);
  });
}
std::optional<FileSystem::Handle> FaultyFileSystem::create(std::string_view path, Access access) {
  return countedOpen("create", path, [&] {
    std::optional<Handle> file = inner_.create(path, access);
    if (file && disk_) disk_->opened(*file, inner_.hostPath(path), true);
    return file;
  });
}
std::optional<FileSystem::Handle> FaultyFileSystem::openUnlessHeld(std::string_view path) {
  return countedOpen("open", path, [&] {
    std::optional<Handle> file = inner_.openUnlessHeld(path);
    if (file && disk_) disk_->opened(*file, inner_.hostPath(path), false);
    return file;
  });
}
void FaultyFileSystem::setPermissions(Handle file, Reach reach, std::string_view like) {
  count("set mode of " + pathOf(file));
  AfterOperation guard = after();
  inner_.setPermissions(file, reach, like);
}
int64_t FaultyFileSystem::length(Handle file) {
  count("measure " + pathOf(file));
  AfterOperation guard = after();
  return inner_.length(file);
}
std::string FaultyFileSystem::read(Handle file, int64_t offset, size_t n) {
  count("read " + pathOf(file));
  AfterOperation guard = after();
  return inner_.read(file, offset, n);
}
void FaultyFileSystem::write(Handle file, int64_t offset, std::string_view bytes) {
  count("write " + pathOf(file));
  AfterOperation guard = after();
  inner_.write(file, offset, bytes);
  // Told only after the inner write returned, so a write that throws leaves the model as it was.
  if (disk_) disk_->written(file, offset, bytes);
}
void FaultyFileSystem::close(Handle file) {
  // The path is read before its entry is erased, and the model is told before count() can throw,
  // so an injected fault still finds the handle closed in both.
  std::string host = pathOf(file);
  paths_.erase(file);
  if (disk_) disk_->closed(file);
  // A close that fails still releases the file, as on the host.
  try {
    count("close " + host);
  } catch (...) {
    // count() threw before the inner close was reached, so the handle is released here and the
    // same failure goes on to the caller.
    inner_.close(file);
    throw;
  }
  AfterOperation guard = after();
  inner_.close(file);
}
void FaultyFileSystem::remove(std::string_view path) {
  const std::string host = inner_.hostPath(path);
  count("delete " + host);
  AfterOperation guard = after();
  inner_.remove(path);
  if (disk_) disk_->removed(host);
}
void FaultyFileSystem::rename(std::string_view from, std::string_view to) {
  const std::string source = inner_.hostPath(from);
  count("rename " + source);
  AfterOperation guard = after();
  const std::string target = inner_.hostPath(to);
  recordTarget(target);
  inner_.rename(from, to);
  if (disk_) disk_->renamed(source, target);
}
void FaultyFileSystem::renameExact(std::string_view from, std::string_view to) {
  const std::string source = inner_.hostPath(from);
  count("rename " + source);
  AfterOperation guard = after();
  // Here the target is taken as a host path already, so unlike in rename it does not go through
  // hostPath.
  recordTarget(to);
  inner_.renameExact(from, to);
  if (disk_) disk_->renamed(source, to);
}
bool FaultyFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  const std::string source = inner_.hostPath(from);
  count("rename " + source);
  AfterOperation guard = after();
  const std::string target = inner_.hostPath(to);
  recordTarget(target);
  const bool done = inner_.renameNoReplace(from, to);
  // When nothing was renamed, the model must keep both names as they are.
  if (done && disk_) disk_->renamed(source, target);
  return done;
}
void FaultyFileSystem::syncData(const std::vector<std::string>& paths) {
  // However many files are given, this is one operation, named after the first of them.
  count("sync " + (paths.empty() ? std::string("no file") : inner_.hostPath(paths.front())));
  AfterOperation guard = after();
  // With a disk model the model is the disk: the host need not wait for its own.
  if (!disk_) return inner_.syncData(paths);
  // All the files are synced in the model within one operation, so no cut falls between two of
  // them.
  for (const std::string& path : paths) disk_->dataSynced(inner_.hostPath(path));
}
void FaultyFileSystem::syncNames(std::string_view folder) {
  const std::string host = folder.empty() ? std::string(".") : inner_.hostPath(folder);
  count("sync folder " + host);
  AfterOperation guard = after();
  if (!disk_) return inner_.syncNames(folder);
  disk_->namesSynced(host);
}
bool FaultyFileSystem::exists(std::string_view path) {
  count("look up " + inner_.hostPath(path));
  AfterOperation guard = after();
  return inner_.exists(path);
}
std::optional<std::string> FaultyFileSystem::whyFolderCannotChange(std::string_view folder) {
  count("check access to " + (folder.empty() ? std::string(".") : inner_.hostPath(folder)));
  AfterOperation guard = after();
  return inner_.whyFolderCannotChange(folder);
}
std::optional<std::vector<DirEntry>> FaultyFileSystem::list(std::string_view directory) {
  count("list " + inner_.hostPath(directory));
  AfterOperation guard = after();
  return inner_.list(directory);
}
std::optional<std::vector<DirEntry>> FaultyFileSystem::listNames(std::string_view directory) {
  // Recorded with the same text as list, so the two cannot be told apart by name.
  count("list " + inner_.hostPath(directory));
  AfterOperation guard = after();
  return inner_.listNames(directory);
}

std::optional<FileSystem::Handle> FaultyFileSystem::openListed(std::string_view path) {
  return countedOpen("open", path, [&] {
    std::optional<Handle> file = inner_.openListed(path);
    if (file && disk_) disk_->opened(*file, inner_.hostPath(path), false);
    return file;
  });
}
FileSystem::NoFollowOpen FaultyFileSystem::openNoFollow(std::string_view path, OpenFor purpose) {
  NoFollowOpen opened;
  // countedOpen passes on only a handle, so the full answer is kept in `opened` outside the
  // lambda. Only a found File gives a handle to remember.
  countedOpen("open", path, [&] {
    const bool there = disk_ != nullptr && inner_.exists(path);
    opened = inner_.openNoFollow(path, purpose);
    std::optional<Handle> file;
    if (opened.found == AtName::File) file = opened.handle;
    if (file && disk_) disk_->opened(*file, inner_.hostPath(path), !there);
    return file;
  });
  return opened;
}
std::optional<std::string> FaultyFileSystem::moveAside(std::string_view path, std::string_view folderName) {
  const std::string host = inner_.hostPath(path);
  count("move " + host);
  AfterOperation guard = after();
  std::optional<std::string> moved = inner_.moveAside(path, folderName);
  if (moved && disk_) {
    const size_t cut = host.find_last_of('/');
    // The moved name is put after the folder of the old path: "/a/b" with "old/b" gives
    // "/a/old/b". Without a slash in the host path it stands alone.
    disk_->renamed(host, (cut == std::string::npos ? std::string() : host.substr(0, cut + 1)) + *moved);
  }
  return moved;
}

}  // namespace qrb
