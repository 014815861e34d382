#include "testing/faulty_file_system.h"

#include <csignal>

#include "platform/failure.h"

namespace qrb {
namespace {

// Kills the process when it goes, that is right after the operation it guards, whether
// that operation returned or threw.
struct KillOnExit {
  bool armed;
  ~KillOnExit() {
    if (armed) std::raise(SIGKILL);
  }
};

}  // namespace

void FaultyFileSystem::count(const std::string& what) {
  ++count_;
  if (count_ == failAt_) {
    failed_ = what;
    throw Failure(what + ": injected fault");
  }
}

std::string FaultyFileSystem::pathOf(Handle file) const {
  auto it = paths_.find(file);
  return it == paths_.end() ? std::string("file handle ") + std::to_string(file) : it->second;
}

template <typename OpenOnInner>
std::optional<FileSystem::Handle> FaultyFileSystem::countedOpen(const char* verb, std::string_view path,
                                                                OpenOnInner openOnInner) {
  std::string host = inner_.hostPath(path);
  count(verb + (" " + host));
  KillOnExit kill{count_ == killAfter_};
  std::optional<Handle> file = openOnInner();
  if (file) paths_[*file] = host;
  return file;
}

FileSystem::Handle FaultyFileSystem::open(std::string_view path, Access access) {
  return *countedOpen("open", path, [&] { return std::optional<Handle>(inner_.open(path, access)); });
}
std::optional<FileSystem::Handle> FaultyFileSystem::create(std::string_view path, Access access) {
  return countedOpen("create", path, [&] { return inner_.create(path, access); });
}
std::optional<FileSystem::Handle> FaultyFileSystem::openUnlessHeld(std::string_view path) {
  return countedOpen("open", path, [&] { return inner_.openUnlessHeld(path); });
}
void FaultyFileSystem::setPermissions(Handle file, Reach reach, std::string_view like) {
  count("set mode of " + pathOf(file));
  KillOnExit kill{count_ == killAfter_};
  inner_.setPermissions(file, reach, like);
}
int64_t FaultyFileSystem::length(Handle file) {
  count("measure " + pathOf(file));
  KillOnExit kill{count_ == killAfter_};
  return inner_.length(file);
}
std::string FaultyFileSystem::read(Handle file, int64_t offset, size_t n) {
  count("read " + pathOf(file));
  KillOnExit kill{count_ == killAfter_};
  return inner_.read(file, offset, n);
}
void FaultyFileSystem::write(Handle file, int64_t offset, std::string_view bytes) {
  count("write " + pathOf(file));
  KillOnExit kill{count_ == killAfter_};
  inner_.write(file, offset, bytes);
}
void FaultyFileSystem::close(Handle file) {
  std::string host = pathOf(file);
  paths_.erase(file);
  // A close that fails still releases the file, as on the host.
  try {
    count("close " + host);
  } catch (...) {
    inner_.close(file);
    throw;
  }
  KillOnExit kill{count_ == killAfter_};
  inner_.close(file);
}
void FaultyFileSystem::remove(std::string_view path) {
  count("delete " + inner_.hostPath(path));
  KillOnExit kill{count_ == killAfter_};
  inner_.remove(path);
}
void FaultyFileSystem::rename(std::string_view from, std::string_view to) {
  count("rename " + inner_.hostPath(from));
  KillOnExit kill{count_ == killAfter_};
  inner_.rename(from, to);
}
void FaultyFileSystem::renameExact(std::string_view from, std::string_view to) {
  count("rename " + inner_.hostPath(from));
  KillOnExit kill{count_ == killAfter_};
  inner_.renameExact(from, to);
}
bool FaultyFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  count("rename " + inner_.hostPath(from));
  KillOnExit kill{count_ == killAfter_};
  return inner_.renameNoReplace(from, to);
}
bool FaultyFileSystem::exchange(std::string_view from, std::string_view to) {
  count("rename " + inner_.hostPath(from));
  KillOnExit kill{count_ == killAfter_};
  return inner_.exchange(from, to);
}
bool FaultyFileSystem::exists(std::string_view path) {
  count("look up " + inner_.hostPath(path));
  KillOnExit kill{count_ == killAfter_};
  return inner_.exists(path);
}
std::optional<std::vector<DirEntry>> FaultyFileSystem::list(std::string_view directory) {
  count("list " + inner_.hostPath(directory));
  KillOnExit kill{count_ == killAfter_};
  return inner_.list(directory);
}
std::optional<std::vector<DirEntry>> FaultyFileSystem::listNames(std::string_view directory) {
  count("list " + inner_.hostPath(directory));
  KillOnExit kill{count_ == killAfter_};
  return inner_.listNames(directory);
}

std::optional<FileSystem::Handle> FaultyFileSystem::openListed(std::string_view path) {
  return countedOpen("open", path, [&] { return inner_.openListed(path); });
}
std::optional<std::string> FaultyFileSystem::moveAside(std::string_view path, std::string_view folderName) {
  count("move " + inner_.hostPath(path));
  KillOnExit kill{count_ == killAfter_};
  return inner_.moveAside(path, folderName);
}

}  // namespace qrb
