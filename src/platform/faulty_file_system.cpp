/*
 * Stands in front of another file system and makes one chosen operation fail. Each operation here
 * is counted before it is passed on, and the one whose number is failAt_ throws instead of
 * reaching the inner file system; only close still gets there.
 */
#include "platform/faulty_file_system.h"

#include "platform/failure.h"

namespace qrb {

void FaultyFileSystem::count(const std::string& what) {
  ++count_;
  // Equality, not "at least": operations after the fault go through again, so the caller's
  // clean-up really runs.
  if (count_ == failAt_) {
    failed_ = what;
    throw Failure(what + ": injected fault");
  }
}

FileSystem::Handle FaultyFileSystem::open(std::string_view path, Access access) {
  // The path is resolved before counting, so a path that hostPath refuses throws its own Failure
  // and uses up no number.
  count("open " + inner_.hostPath(path));
  return inner_.open(path, access);
}
int64_t FaultyFileSystem::length(Handle file) {
  count("measure");
  return inner_.length(file);
}
std::string FaultyFileSystem::read(Handle file, int64_t offset, size_t n) {
  count("read");
  return inner_.read(file, offset, n);
}
void FaultyFileSystem::write(Handle file, int64_t offset, std::string_view bytes) {
  count("write");
  inner_.write(file, offset, bytes);
}
void FaultyFileSystem::close(Handle file) {
  // A close that fails still releases the file, as on the host.
  try {
    count("close");
  } catch (...) {
    // Should this inner close throw as well, its exception replaces the injected one.
    inner_.close(file);
    throw;
  }
  inner_.close(file);
}
void FaultyFileSystem::remove(std::string_view path) {
  count("delete " + inner_.hostPath(path));
  inner_.remove(path);
}
void FaultyFileSystem::rename(std::string_view from, std::string_view to) {
  count("rename " + inner_.hostPath(from));
  inner_.rename(from, to);
}
bool FaultyFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  count("rename " + inner_.hostPath(from));
  return inner_.renameNoReplace(from, to);
}
bool FaultyFileSystem::exists(std::string_view path) {
  count("look up " + inner_.hostPath(path));
  return inner_.exists(path);
}
std::optional<std::vector<DirEntry>> FaultyFileSystem::list(std::string_view directory) {
  count("list " + inner_.hostPath(directory));
  return inner_.list(directory);
}

}  // namespace qrb
