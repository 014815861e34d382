/*
 * Guards the paths of file operations before another file system carries them out. A path given to
 * check is turned into its host form by the inner file system, resolved through links and compared
 * with the root; a mismatch throws before the requested operation is passed on. Writes go by
 * handle and carry no path, so they are limited by where they end instead. The inner file system
 * is held by reference and must outlive this object.
 */
#include "support/confined_file_system.h"

#include <filesystem>

#include "platform/failure.h"

namespace qrb::fuzz {

// A write larger than this is refused, so a fuzzed input cannot fill the disk.
constexpr size_t kMaxWrite = 16 * 1024 * 1024;

// The root is resolved the same way as the paths later compared with it. If /tmp were a link to
// /private/tmp, an unresolved root would match no resolved path.
ConfinedFileSystem::ConfinedFileSystem(FileSystem& inner, std::string root)
    : inner_(inner), root_(std::filesystem::weakly_canonical(root).string()) {}

bool ConfinedFileSystem::inside(std::string_view path) { return insideHost(inner_.hostPath(path)); }

bool ConfinedFileSystem::insideHost(std::string host) {
  host = host.substr(0, host.find('\0'));  // the system sees the path up to a NUL
  if (host.empty()) return false;
  std::error_code ec;
  // The weak form resolves the part that exists and tidies the rest, so a file about to be created
  // can be judged too, with any ".." worked out.
  std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(host, ec), ec);
  // A path that cannot be resolved counts as outside.
  if (ec) return false;
  std::string s = full.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  // The slash test keeps out neighbours that share the prefix: with root /tmp/b, /tmp/b/QRB
  // passes, but /tmp/bad has 'a' at index 6 and fails.
  return s == root_ || (s.size() > root_.size() && s.compare(0, root_.size(), root_) == 0 && s[root_.size()] == '/');
}

void ConfinedFileSystem::check(std::string_view path) {
  if (!inside(path)) throw Failure("fuzz board: \"" + std::string(path) + "\" lies outside " + root_);
}

FileSystem::Handle ConfinedFileSystem::open(std::string_view path, Access access) {
  check(path);
  return inner_.open(path, access);
}

std::optional<FileSystem::Handle> ConfinedFileSystem::create(std::string_view path, Access access) {
  check(path);
  return inner_.create(path, access);
}

std::optional<FileSystem::Handle> ConfinedFileSystem::openUnlessHeld(std::string_view path) {
  check(path);
  return inner_.openUnlessHeld(path);
}

void ConfinedFileSystem::setPermissions(Handle file, Reach reach, std::string_view like) {
  if (!like.empty()) check(like);
  inner_.setPermissions(file, reach, like);
}

void ConfinedFileSystem::write(Handle file, int64_t offset, std::string_view bytes) {
  // The limit is on the end of the write, not its length: 10 bytes at offset 16777210 would end at
  // 16777220, past 16777216, and are refused. The sign is tested first because a negative offset
  // would turn huge in the cast.
  if (offset < 0 || static_cast<uint64_t>(offset) + bytes.size() > kMaxWrite) {
    throw Failure("fuzz board: write beyond " + std::to_string(kMaxWrite) + " bytes");
  }
  inner_.write(file, offset, bytes);
}

void ConfinedFileSystem::remove(std::string_view path) {
  check(path);
  inner_.remove(path);
}

void ConfinedFileSystem::rename(std::string_view from, std::string_view to) {
  check(from);
  check(to);
  inner_.rename(from, to);
}

void ConfinedFileSystem::renameExact(std::string_view from, std::string_view to) {
  check(from);
  // The target is a host path as written, so it skips the hostPath lookup that check would make.
  if (!insideHost(std::string(to))) throw Failure("fuzz board: \"" + std::string(to) + "\" lies outside " + root_);
  inner_.renameExact(from, to);
}

bool ConfinedFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  check(from);
  check(to);
  return inner_.renameNoReplace(from, to);
}

void ConfinedFileSystem::syncData(const std::vector<std::string>& paths) {
  // The whole list is checked first, so one bad path means nothing is synced.
  for (const std::string& path : paths) check(path);
  inner_.syncData(paths);
}

void ConfinedFileSystem::syncNames(std::string_view folder) {
  check(folder);
  inner_.syncNames(folder);
}

bool ConfinedFileSystem::exists(std::string_view path) {
  check(path);
  return inner_.exists(path);
}

std::optional<std::string> ConfinedFileSystem::whyFolderCannotChange(std::string_view folder) {
  check(folder);
  return inner_.whyFolderCannotChange(folder);
}

std::optional<std::vector<DirEntry>> ConfinedFileSystem::list(std::string_view directory) {
  check(directory);
  return inner_.list(directory);
}

std::optional<FileSystem::Handle> ConfinedFileSystem::openListed(std::string_view path) {
  check(path);
  return inner_.openListed(path);
}

FileSystem::NoFollowOpen ConfinedFileSystem::openNoFollow(std::string_view path, OpenFor purpose) {
  check(path);
  return inner_.openNoFollow(path, purpose);
}

std::optional<std::string> ConfinedFileSystem::moveAside(std::string_view path, std::string_view folderName) {
  check(path);
  return inner_.moveAside(path, folderName);
}

std::optional<std::vector<DirEntry>> ConfinedFileSystem::listNames(std::string_view directory) {
  check(directory);
  return inner_.listNames(directory);
}

}  // namespace qrb::fuzz
