#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace qrb {
namespace {

std::string childPath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// Whether folder `base` holds an entry `name`; through the folder's open descriptor when
// there is one, so only the name itself is looked up.
bool entryExistsIn(const std::string& base, int baseFd, const std::string& name) {
  if (baseFd < 0) return entryExists(childPath(base, name));
  struct stat st;
  return ::fstatat(baseFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}


std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Names with at most this many letters are matched by trying their case variants one by
// one instead of reading the folder: stored-message and packet names (12.MSG,
// QRO00012.007) have three, and their folders may hold thousands of entries.
constexpr size_t kMaxProbedLetters = 3;

// The first case variant of `name` in byte order that exists in folder `base`. Upper
// case sorts before lower case, so counting up with a bit per letter (0 upper, 1 lower;
// the first letter the highest bit) gives the variants in byte order, as a scan of the
// folder would compare them. Spellings already tried are skipped.
std::optional<std::string> probeCaseVariants(const std::string& base, int baseFd, const std::string& name,
                                             const std::vector<size_t>& letters,
                                             const std::vector<std::string>& tried) {
  std::string variant = name;
  const size_t count = letters.size();
  for (unsigned bits = 0; bits < (1u << count); ++bits) {
    for (size_t i = 0; i < count; ++i) {
      char& c = variant[letters[i]];
      bool lower = (bits >> (count - 1 - i)) & 1u;
      if (c >= 'a' && c <= 'z' && !lower) c = static_cast<char>(c - 'a' + 'A');
      if (c >= 'A' && c <= 'Z' && lower) c = static_cast<char>(c - 'A' + 'a');
    }
    if (std::find(tried.begin(), tried.end(), variant) != tried.end()) continue;
    if (entryExistsIn(base, baseFd, variant)) return variant;
  }
  return std::nullopt;
}

// The first entry of folder `base`, in byte order, that equals `name` ignoring case.
std::optional<std::string> scanFolder(const std::string& base, const std::string& name) {
  DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(dir)) {
    std::string candidate = e->d_name;
    if (equalsIgnoreCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  ::closedir(dir);
  return best;
}

// The case rule, however the entries are looked at: the exact name, else the name in
// upper case, else in lower case, else `first()` (the first entry in byte order that
// equals the name ignoring case). `has` tells whether a spelling is an entry; `first` is
// asked only when none of those is, and gets the spellings already tried.
template <typename Has, typename First>
std::optional<std::string> applyCaseRule(const std::string& name, Has has, First first) {
  if (has(name)) return name;
  if (name.rfind(kScratchPrefix, 0) == 0) return std::nullopt;  // only ever spelled the program's way
  std::vector<std::string> tried{name};
  for (std::string spelling : {upperAscii(name), lowerAscii(name)}) {
    if (std::find(tried.begin(), tried.end(), spelling) != tried.end()) continue;
    if (has(spelling)) return spelling;
    tried.push_back(std::move(spelling));
  }
  return first(tried);
}

// Of the entries that equal `name` ignoring case (in byte order), the one it resolves to.
std::optional<std::string> chooseSpelling(const std::string& name, const std::vector<std::string>& spellings) {
  return applyCaseRule(
      name,
      [&](const std::string& spelling) {
        return std::find(spellings.begin(), spellings.end(), spelling) != spellings.end();
      },
      [&](const std::vector<std::string>&) {
        return spellings.empty() ? std::nullopt : std::optional<std::string>(spellings.front());
      });
}

// The entry of folder `base` that is `name` ignoring case, looked up on the host;
// nothing when no entry matches.
std::optional<std::string> matchComponent(const std::string& base, const std::string& name, int baseFd = -1) {
  if (name == "." || name == "..") return name;
  return applyCaseRule(
      name, [&](const std::string& spelling) { return entryExistsIn(base, baseFd, spelling); },
      [&](const std::vector<std::string>& tried) {
        std::vector<size_t> letters;
        for (size_t i = 0; i < name.size(); ++i) {
          char c = name[i];
          if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(i);
        }
        if (letters.size() <= kMaxProbedLetters) return probeCaseVariants(base, baseFd, name, letters, tried);
        return scanFolder(base, name);
      });
}

// The host folder that is the root of a DOS drive letter.
std::string driveRoot(char letter) {
  return matchComponent("", std::string(1, letter) + ":").value_or("/");
}

}  // namespace

bool PosixFileSystem::KnownFolder::stillThere(struct stat& st) const {
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (fd < 0 || (st.st_dev == device && st.st_ino == inode));
}

PosixFileSystem::~PosixFileSystem() {
  for (auto& [fd, path] : open_) ::close(fd);
  for (auto& [text, folder] : folders_) {
    if (folder.fd >= 0) ::close(folder.fd);
  }
}

void PosixFileSystem::rememberFolder(std::string_view text, const std::string& host) {
  auto it = folders_.find(text);
  if (it != folders_.end()) {
    if (it->second.fd >= 0) ::close(it->second.fd);
    folders_.erase(it);
  }
  int fd = ::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) != 0) st = {};
  folders_.emplace(std::string(text), KnownFolder{host, fd, st.st_dev, st.st_ino});
}

std::optional<std::string> PosixFileSystem::matchIn(KnownFolder& folder, const std::string& name) {
  std::vector<std::string> spellings;
  if (folder.names >= 0) {
    if (names_.spellingsOf(folder.names, name, spellings)) return chooseSpelling(name, spellings);
    folder.names = -1;  // no longer followed: looked up on the host again until followed anew
  }
  if (folder.fd < 0 || !folder.followable) return matchComponent(folder.host, name, folder.fd);
  // Written as it is on the host: one look-up settles it.
  if (entryExistsIn(folder.host, folder.fd, name)) return name;
  if (name.rfind(kScratchPrefix, 0) == 0) return std::nullopt;
  folder.names = names_.follow(folder.host, folder.fd, folder.device, folder.inode);
  if (folder.names < 0) {
    folder.followable = false;
    return matchComponent(folder.host, name, folder.fd);
  }
  if (!names_.spellingsOf(folder.names, name, spellings)) return matchComponent(folder.host, name, folder.fd);
  return chooseSpelling(name, spellings);
}

std::string PosixFileSystem::hostPath(std::string_view path) { return resolve(path, nullptr); }

// The host path of `path`; `found`, when given, tells whether an entry of that name exists.
std::string PosixFileSystem::resolve(std::string_view path, bool* found) {
  // The host would end the path at the NUL and so open another file than the one named
  // (a folder text cut short in a damaged configuration): refused.
  size_t nul = path.find('\0');
  if (nul != std::string_view::npos) {
    throw Failure("refused \"" + std::string(path.substr(0, nul)) + "\" followed by a NUL byte: a path holds none");
  }
  // A folder named with a trailing separator is the folder itself.
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() > 1 && isSeparator(path.back())) {
    std::string_view folder = path;
    while (folder.size() > 1 && isSeparator(folder.back())) folder.remove_suffix(1);
    if (!isSeparator(folder.back()) && !(folder.size() == 2 && folder[1] == ':')) {
      auto known = folders_.find(folder);
      struct stat st;
      if (known != folders_.end() && known->second.stillThere(st)) {
        if (found != nullptr) *found = true;
        return known->second.host;
      }
      std::string host = resolve(folder, found);
      if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) rememberFolder(folder, host);
      return host;
    }
  }
  // A folder met before that is still there needs no matching again.
  const size_t cut = path.find_last_of("\\/");
  const bool hasFolder = cut != std::string_view::npos && cut > 0 && cut + 1 < path.size();
  const std::string_view folderText = hasFolder ? path.substr(0, cut) : std::string_view();
  if (!folderText.empty()) {
    auto known = folders_.find(folderText);
    struct stat st;
    if (known != folders_.end() && known->second.stillThere(st)) {
      const std::string& host = known->second.host;
      std::string name(path.substr(cut + 1));
      if (name == "." || name == "..") {
        if (found != nullptr) *found = true;
        return childPath(host, name);
      }
      std::optional<std::string> match = matchIn(known->second, name);
      if (found != nullptr) *found = match.has_value();
      return childPath(host, match.value_or(name));
    }
  }
  std::string base;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    base = driveRoot(upperAscii(rest.substr(0, 1))[0]);
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '/') {
    base = "/";
  } else if (!rest.empty() && rest[0] == '\\') {
    base = driveRoot('C');
  }
  std::vector<std::string> components;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) components.emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  // When the folder exists as written, every component of it is its own exact match:
  // one look-up settles them all, and only the last name is left to match.
  size_t matched = 0;
  if (components.size() >= 2) {
    std::string folder = base;
    for (size_t k = 0; k + 1 < components.size(); ++k) folder = childPath(folder, components[k]);
    if (entryExists(folder)) {
      base = folder;
      matched = components.size() - 1;
    }
  }
  bool lastMatched = false;
  for (size_t k = matched; k < components.size(); ++k) {
    if (k + 1 == components.size() && !folderText.empty() && !base.empty()) {
      struct stat st;
      if (::stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) rememberFolder(folderText, base);
    }
    std::optional<std::string> match = matchComponent(base, components[k]);
    lastMatched = match.has_value();
    base = childPath(base, match.value_or(components[k]));
  }
  if (base.empty()) base = ".";
  if (found != nullptr) {
    // A name that matched no entry does not exist; "." and ".." are not looked up.
    bool named = !components.empty() && components.back() != "." && components.back() != "..";
    *found = named ? lastMatched : entryExists(base);
  }
  return base;
}

namespace {

// Takes the advisory lock of an open file; Exclusive tries once, ExclusiveWait up to 400
// times 5 ms apart. The errno of the last try, 0 when the lock is held.
int takeLock(int fd, Access access) {
  int tries = access == Access::ExclusiveWait ? 400 : 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || --tries == 0) return err;
    ::usleep(5000);
  }
}

bool locked(Access access) { return access == Access::Exclusive || access == Access::ExclusiveWait; }

}  // namespace

FileSystem::Handle PosixFileSystem::open(std::string_view path, Access access) {
  std::string host = hostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Failure(systemReason("open", host, errno));
  struct stat st;
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure("open " + host + ": not a regular file");
  }
  if (locked(access)) {
    if (int err = takeLock(fd, access); err != 0) {
      ::close(fd);
      if (err == EWOULDBLOCK) throw Failure("open " + host + ": in use by another program");
      throw Failure(systemReason("lock", host, err));
    }
  }
  open_[fd] = host;
  return fd;
}

std::optional<FileSystem::Handle> PosixFileSystem::create(std::string_view path, Access access) {
  std::string host = hostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throw Failure(systemReason("create", host, errno));
  if (locked(access)) {
    if (int err = takeLock(fd, access); err != 0) {
      ::close(fd);
      throw Failure(systemReason("lock", host, err));
    }
  }
  open_[fd] = host;
  return fd;
}

std::optional<FileSystem::Handle> PosixFileSystem::openUnlessHeld(std::string_view path) {
  std::string host = hostPath(path);
  int fd;
  // O_NONBLOCK: a FIFO of that name must not hold the run up; it is refused below.
  do {
    fd = ::open(host.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throw Failure(systemReason("open", host, errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure("open " + host + ": not a regular file");
  }
  if (int err = takeLock(fd, Access::Exclusive); err != 0) {
    ::close(fd);
    if (err == EWOULDBLOCK) return std::nullopt;
    throw Failure(systemReason("lock", host, err));
  }
  open_[fd] = host;
  return fd;
}

const std::string& PosixFileSystem::pathOf(Handle file) {
  auto it = open_.find(file);
  if (it == open_.end()) throw Failure("file handle " + std::to_string(file) + " is not open");
  return it->second;
}

int64_t PosixFileSystem::length(Handle file) {
  const std::string& host = pathOf(file);
  struct stat st;
  if (::fstat(file, &st) != 0) throw Failure(systemReason("measure", host, errno));
  return st.st_size;
}

std::string PosixFileSystem::read(Handle file, int64_t offset, size_t count) {
  const std::string& host = pathOf(file);
  if (offset < 0) throw Failure("read " + host + ": negative offset");
  std::string out(count, '\0');
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(file, out.data() + done, count - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(systemReason("read", host, errno));
    if (n == 0) break;  // the rest reads as zero bytes
    done += static_cast<size_t>(n);
  }
  return out;
}

void PosixFileSystem::write(Handle file, int64_t offset, std::string_view bytes) {
  const std::string& host = pathOf(file);
  if (offset < 0) throw Failure("write " + host + ": negative offset");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(file, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(systemReason("write", host, errno));
    if (n == 0) throw Failure("write " + host + ": nothing written");
    done += static_cast<size_t>(n);
  }
}

void PosixFileSystem::close(Handle file) {
  std::string host = pathOf(file);
  open_.erase(file);
  if (::close(file) != 0 && errno != EINTR) throw Failure(systemReason("close", host, errno));
}

void PosixFileSystem::remove(std::string_view path) {
  std::string host = hostPath(path);
  if (::unlink(host.c_str()) != 0) throw Failure(systemReason("delete", host, errno));
}

void PosixFileSystem::rename(std::string_view from, std::string_view to) {
  std::string a = hostPath(from);
  std::string b = hostPath(to);
  if (::rename(a.c_str(), b.c_str()) != 0) throw Failure(systemReason("rename " + a + " to", b, errno));
}

bool PosixFileSystem::renameNoReplace(std::string_view from, std::string_view to) {
  std::string a = hostPath(from);
  std::string b = hostPath(to);
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    throw Failure(systemReason("rename " + a + " to", b, errno));
  }
  // A file system without the no-replace rename: a hard link fails just the same when
  // the name is taken.
  if (::link(a.c_str(), b.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw Failure(systemReason("link " + a + " to", b, errno));
  }
  if (::unlink(a.c_str()) != 0) throw Failure(systemReason("delete", a, errno));
  return true;
}

bool PosixFileSystem::exists(std::string_view path) {
  bool found = false;
  resolve(path, &found);
  return found;
}

std::optional<std::vector<DirEntry>> PosixFileSystem::list(std::string_view directory) {
  std::string host = hostPath(directory);
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<DirEntry> entries;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) != 0) continue;
    DirEntry entry;
    entry.name = name;
    entry.directory = S_ISDIR(st.st_mode);
    entry.regular = S_ISREG(st.st_mode);
    entry.size = st.st_size;
    entry.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

}  // namespace qrb
