/*
 * Reads, lists and locks through the in-memory host itself, beneath the file system that the
 * program uses, so a test can inspect or hold a file apart from the program's own calls. A handle
 * from hold stays open and locked until the caller gives it to release.
 */
#include "support/memory_board.h"

#include <algorithm>
#include <stdexcept>

namespace qrb::test {

std::string MemoryBoard::readFile(const std::string& path) {
  std::optional<std::string> bytes = files.host().readFile(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return *bytes;
}

std::vector<std::string> MemoryBoard::listNames(const std::string& path) {
  std::vector<std::string> names = files.host().names(path).value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  return names;
}

FileSystem::Handle MemoryBoard::hold(const std::string& path) {
  const HostFiles::Opened opened = files.host().open(path, HostFiles::Open::ReadWriteExisting);
  if (opened.outcome != HostFiles::Outcome::Done) throw std::runtime_error("cannot open " + path + ": " + opened.reason);
  // The handle is closed before the throw, as the caller gets none to release.
  if (files.host().lock(opened.handle, false, false).outcome != HostFiles::Outcome::Done) {
    files.host().close(opened.handle);
    throw std::runtime_error("cannot lock " + path);
  }
  return opened.handle;
}

void MemoryBoard::makeBoardFolders() {
  for (const char* sub : {"game", "ibbs", "data", "netmail", "inbound", "log"}) makeDirs(sub);
}

}  // namespace qrb::test
