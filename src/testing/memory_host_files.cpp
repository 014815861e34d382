/*
 * Answers the host file calls from a tree of shared nodes in memory, with the errno values of a
 * POSIX host. Most methods first let walk() turn a path into a place: the folder, the name in it,
 * the node there if there is one, or an error. Entries change only through link() and unlink(),
 * which keep each node's count of names and the folder's time in step. A handle shares its node,
 * so a file that is removed or replaced while open can still be read and written through it. The
 * last methods lay out and inspect a test's files and pass over the denied flags that the host
 * calls obey.
 */
#include "testing/memory_host_files.h"

#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/error_outcome.h"
#include "platform/failure.h"

namespace qrb {

namespace {

using Outcome = HostFiles::Outcome;

// The names of a host path, in order; empty ones (from "//" or a trailing "/") dropped.
std::deque<std::string> namesOf(const std::string& path) {
  // "/a//b/" gives "a" and "b". A deque, because walk takes names from the front and puts the
  // names of a link's target there.
  std::deque<std::string> names;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) names.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return names;
}

HostFiles::Opened refused(const char* verb, const std::string& path, int err) {
  return {errorOutcome(err), -1, systemReason(verb, path, err)};
}

HostFiles::Opened notAFile(const std::string& path) {
  return {Outcome::NotFile, -1, "open " + path + ": not a regular file"};
}

// The most links one walk follows, as Linux does.
constexpr int kMostLinks = 40;

}  // namespace

// No entry leads to the root, so its one name is set by hand.
MemoryHostFiles::MemoryHostFiles(const std::string& current) : root_(newNode(Kind::Folder, 0755)), current_(current) {
  root_->names = 1;
  // "work" becomes "/work". walk puts current_ before relative paths, so it has to start at the
  // root itself.
  if (current_.empty() || current_[0] != '/') current_ = "/" + current_;
  makeFolder(current_);
}

// The node has no name until link() gives it one.
MemoryHostFiles::NodePtr MemoryHostFiles::newNode(Kind kind, int mode) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->mode = mode;
  node->modifiedNs = now_;
  return node;
}

// Gives one of three results: an error with neither folder nor node, a folder and a free name
// without a node, or the node found. A caller must therefore check both the error and the node.
MemoryHostFiles::Place MemoryHostFiles::walk(const std::string& path, bool followLast) const {
  const std::string full = !path.empty() && path[0] == '/' ? path : current_ + "/" + path;
  std::deque<std::string> todo = namesOf(full);
  // The stack of folders from the root down to where the walk stands, so ".." returns to the real
  // parent even after a link was followed. The root is never popped, so "/.." is "/".
  std::vector<NodePtr> folders{root_};
  int links = 0;
  while (!todo.empty()) {
    const std::string name = todo.front();
    todo.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (folders.size() > 1) folders.pop_back();
      continue;
    }
    const NodePtr& folder = folders.back();
    const bool last = todo.empty();
    auto entry = folder->entries.find(name);
    if (entry == folder->entries.end()) {
      // A missing last name is no error: the folder and name tell the caller where a new entry can
      // go. A missing name earlier in the path is ENOENT.
      if (last) return {folder, name, nullptr, 0};
      return {nullptr, name, nullptr, ENOENT};
    }
    const NodePtr node = entry->second;
    // A link in the middle of a path is always followed, the last one only on request.
    if (node->kind == Kind::Link && (!last || followLast)) {
      if (++links > kMostLinks) return {nullptr, name, nullptr, ELOOP};
      // An absolute target starts again at the root, a relative one goes on from the folder that
      // holds the link.
      if (!node->target.empty() && node->target[0] == '/') folders.resize(1);
      std::deque<std::string> target = namesOf(node->target);
      // The target's names go before those still to do: with /a linking to "b/c", the path "/a/d"
      // goes on as b, c, d.
      todo.insert(todo.begin(), target.begin(), target.end());
      continue;
    }
    if (last) return {folder, name, node, 0};
    if (node->kind != Kind::Folder) return {nullptr, name, nullptr, ENOTDIR};
    folders.push_back(node);
  }
  // The path ends on a folder named by ".", ".." or the root.
  const NodePtr holder = folders.size() > 1 ? folders[folders.size() - 2] : nullptr;
  // The root has no holder, so its place comes back with a node but no folder.
  return {holder, ".", folders.back(), 0};
}

MemoryHostFiles::NodePtr MemoryHostFiles::folderOrFail(const char* verb, const std::string& path) const {
  const Place place = walk(path, true);
  if (place.error != 0) throw Failure(systemReason(verb, path, place.error));
  // walk reports a free last name without an error, so the missing folder is caught here.
  if (!place.node) throw Failure(systemReason(verb, path, ENOENT));
  if (place.node->kind != Kind::Folder) throw Failure(systemReason(verb, path, ENOTDIR));
  return place.node;
}

// An entry already under this name is overwritten without lowering its node's count, so a caller
// that replaces one unlinks it first.
void MemoryHostFiles::link(const NodePtr& folder, const std::string& name, const NodePtr& node) {
  folder->entries[name] = node;
  ++node->names;
  folder->modifiedNs = now_;
}

// An absent name is passed over, which lets callers clear a name without asking whether it is
// taken.
void MemoryHostFiles::unlink(const NodePtr& folder, const std::string& name) {
  auto entry = folder->entries.find(name);
  if (entry == folder->entries.end()) return;
  --entry->second->names;
  folder->entries.erase(entry);
  folder->modifiedNs = now_;
}

// The last link is not followed, so a link whose target is missing still exists.
bool MemoryHostFiles::exists(const std::string& hostPath) { return walk(hostPath, false).node != nullptr; }

std::optional<std::vector<std::string>> MemoryHostFiles::names(const std::string& hostFolder) {
  const Place place = walk(hostFolder, true);
  if (!place.node || place.node->kind != Kind::Folder) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& [name, node] : place.node->entries) names.push_back(name);
  return names;
}

std::string MemoryHostFiles::absolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  if (path.empty() || path == ".") return current_;
  // Only joins the paths; links and ".." stay as written. The slash is left out when the current
  // folder is "/" and already ends in one.
  return current_ + (current_.back() == '/' ? "" : "/") + path;
}

std::optional<FolderOwner> MemoryHostFiles::otherOwnerWhenRoot(const std::string& folder) {
  if (!asRoot_) return std::nullopt;
  const Place place = walk(folder, true);
  // No owner on record, or root as owner, means there is no other owner to report.
  if (!place.node || !place.node->owner || place.node->owner->uid == 0) return std::nullopt;
  return place.node->owner;
}

void MemoryHostFiles::giveTo(const std::string& path, const FolderOwner& owner) {
  const Place place = walk(path, true);
  if (!place.node) throw Failure("give away " + path + ": no such entry");
  place.node->owner = owner;
}

HostFiles::Opened MemoryHostFiles::open(const std::string& path, Open how) {
  // Only ReadWriteOrNew goes through a link at the end of the path. The other ways get the link's
  // own node, which is refused below with EEXIST for New and ELOOP for the rest.
  const bool follows = how == Open::ReadWriteOrNew;
  const bool makes = how == Open::ReadWriteOrNew || how == Open::New || how == Open::ReadWriteOrNewNoFollow;
  const char* verb = how == Open::New ? "create" : "open";
  const Place place = walk(path, follows);
  if (place.error != 0) return refused(verb, path, place.error);
  NodePtr node = place.node;
  if (node && how == Open::New) return refused(verb, path, EEXIST);
  if (!node) {
    if (!makes) return refused(verb, path, ENOENT);
    // A denied folder stops only the making of a new name; files already in it can still be
    // opened.
    if (place.folder->denied) return refused(verb, path, EACCES);
    node = newNode(Kind::File, 0600);
    link(place.folder, place.name, node);
  }
  switch (node->kind) {
    case Kind::File:
      // A denied file can still be opened with ReadExisting, since the flag concerns writes alone.
      if (node->denied && how != Open::ReadExisting) return refused(verb, path, EACCES);
      break;
    case Kind::Link:
      return refused(verb, path, ELOOP);
    case Kind::Folder:
      if (how != Open::ReadExisting) return refused(verb, path, EISDIR);
      return notAFile(path);
    case Kind::Special:
      return notAFile(path);
  }
  // Numbers are not used again after a close, so an old handle is reported as not open instead of
  // reaching another file.
  const Handle file = nextHandle_++;
  handles_[file] = OpenFile{node, path, how != Open::ReadExisting};
  return {Outcome::Done, file, {}};
}

MemoryHostFiles::OpenFile& MemoryHostFiles::handle(Handle file) {
  auto it = handles_.find(file);
  if (it == handles_.end()) throw Failure("file handle " + std::to_string(file) + " is not open");
  return it->second;
}

const std::string& MemoryHostFiles::pathOf(Handle file) { return handle(file).path; }

// A node without names was removed or replaced after this handle opened it. Busy tells the caller
// that the path no longer leads to the file it holds.
HostFiles::Result MemoryHostFiles::lock(Handle file, bool, bool) {
  const NodePtr& node = handle(file).node;
  // No other process can end a hold here: waiting would wait for nothing.
  if (node->names == 0) return {Outcome::Busy, {}};
  // The lock belongs to a handle, so a second handle on the same file is refused, while the holder
  // may lock again. A holder no longer in handles_ does not count.
  if (node->lockedBy && *node->lockedBy != file && handles_.count(*node->lockedBy) != 0) return {Outcome::Busy, {}};
  node->lockedBy = file;
  return {Outcome::Done, {}};
}

void MemoryHostFiles::setPermissions(Handle file, Reach reach, const std::string& like) {
  const NodePtr& node = handle(file).node;
  // A link is not followed here. When `like` is empty, missing or not a regular file, the mode
  // comes from `reach` instead.
  const Place old = like.empty() ? Place{} : walk(like, false);
  if (old.node && old.node->kind == Kind::File) {
    // 0666 becomes 0664.
    node->mode = old.node->mode & 0777 & ~02;  // never writable by every account
    return;
  }
  node->mode = reach == Reach::Owner ? 0600 : reach == Reach::Group ? 0640 : 0644;
}

int64_t MemoryHostFiles::length(Handle file) { return static_cast<int64_t>(handle(file).node->data.size()); }

std::string MemoryHostFiles::read(Handle file, int64_t offset, size_t count) {
  const OpenFile& open = handle(file);
  if (offset < 0) throw Failure("read " + open.path + ": negative offset");
  // The result has exactly `count` bytes, zeros where the file has none: "abc" read from offset 1
  // for 4 bytes gives "bc" and two zero bytes.
  std::string out(count, '\0');
  const std::string& data = open.node->data;
  if (static_cast<size_t>(offset) < data.size()) data.copy(out.data(), count, static_cast<size_t>(offset));
  return out;
}

void MemoryHostFiles::write(Handle file, int64_t offset, std::string_view bytes) {
  OpenFile& open = handle(file);
  if (offset < 0) throw Failure("write " + open.path + ": negative offset");
  if (!open.writable) throw Failure(systemReason("write", open.path, EBADF));
  std::string& data = open.node->data;
  const size_t end = static_cast<size_t>(offset) + bytes.size();
  // Grows the file first, because replace throws when the offset lies past the end. Two bytes at
  // offset 5 of a 3-byte file make it 7 long, with zeros at 3 and 4.
  if (data.size() < end) data.resize(end, '\0');
  data.replace(static_cast<size_t>(offset), bytes.size(), bytes);
  open.node->modifiedNs = now_;
}

void MemoryHostFiles::close(Handle file) {
  OpenFile& open = handle(file);
  // Only the holder's own close ends the lock. This comes before the erase, which destroys what
  // `open` refers to.
  if (open.node->lockedBy == file) open.node->lockedBy.reset();
  handles_.erase(file);
}

void MemoryHostFiles::remove(const std::string& path) {
  const Place place = walk(path, false);
  int err = place.error != 0 ? place.error : !place.node ? ENOENT : 0;
  // The folder check comes before the denied check, because the root has no holding folder to look
  // at. What counts for a delete is the folder's denied flag, not the file's.
  if (err == 0 && place.node->kind == Kind::Folder) err = EISDIR;
  if (err == 0 && place.folder->denied) err = EACCES;
  if (err != 0) throw Failure(systemReason("delete", path, err));
  unlink(place.folder, place.name);
}

// Gives false only when the target name is taken and `replace` is not set; other refusals throw.
bool MemoryHostFiles::renameEntry(const std::string& from, const std::string& to, bool replace) {
  const Place a = walk(from, false);
  const Place b = walk(to, false);
  int err = a.error != 0 ? a.error : !a.node ? ENOENT : b.error;
  // A missing source has been ruled out by now, but a denied folder has not: a taken name is
  // reported first.
  if (err == 0 && b.node && !replace) return false;
  if (err == 0 && (a.folder->denied || b.folder->denied)) err = EACCES;
  // A folder may replace only an empty folder, and a file only something that is not a folder.
  if (err == 0 && b.node && b.node != a.node) {
    const bool folderFrom = a.node->kind == Kind::Folder, folderTo = b.node->kind == Kind::Folder;
    if (folderTo && !folderFrom) err = EISDIR;
    if (folderFrom && !folderTo) err = ENOTDIR;
    if (folderFrom && folderTo && !b.node->entries.empty()) err = ENOTEMPTY;
  }
  if (err != 0) throw Failure(systemReason("rename " + from + " to", to, err));
  // Two names of one node, or a name renamed to itself: nothing changes and the rename succeeds,
  // as POSIX has it.
  if (b.node == a.node) return true;
  const NodePtr node = a.node;
  // The replaced node loses its name, so a handle still open on it gets Busy from lock. Linking
  // the moved node before the old name goes keeps its count from falling to 0.
  unlink(b.folder, b.name);
  link(b.folder, b.name, node);
  unlink(a.folder, a.name);
  return true;
}

void MemoryHostFiles::rename(const std::string& from, const std::string& to) { renameEntry(from, to, true); }

HostFiles::Result MemoryHostFiles::renameNoReplace(const std::string& from, const std::string& to) {
  if (renameEntry(from, to, false)) return {Outcome::Done, {}};
  return {Outcome::Taken, "rename " + from + " to " + to + ": the name is taken"};
}

HostFiles::Result MemoryHostFiles::makeFolderIn(const std::string& folder, const std::string& sub) {
  const NodePtr base = folderOrFail("open", folder);
  // `sub` is looked up as a single name and no link is followed, so a link to a folder is refused
  // as NotFile.
  auto entry = base->entries.find(sub);
  if (entry == base->entries.end()) {
    if (base->denied) return {Outcome::Denied, systemReason("make folder", folder + "/" + sub, EACCES)};
    link(base, sub, newNode(Kind::Folder, 0750));
    return {Outcome::Done, {}};
  }
  if (entry->second->kind != Kind::Folder) return {Outcome::NotFile, systemReason("open", folder + "/" + sub, ENOTDIR)};
  // A folder that was already there loses the write right of other accounts, so 0757 becomes 0755.
  // A new one starts at 0750 and needs no such step.
  entry->second->mode &= ~02;
  return {Outcome::Done, {}};
}

HostFiles::Result MemoryHostFiles::moveInto(const std::string& folder, const std::string& name, const std::string& sub,
                                            const std::string& target) {
  const NodePtr base = folderOrFail("open", folder);
  auto into = base->entries.find(sub);
  // A missing folder and a link in its place are refused alike; the folder has to be made
  // beforehand, as makeFolderIn does.
  if (into == base->entries.end() || into->second->kind != Kind::Folder) {
    return {Outcome::Denied, systemReason("open", folder + "/" + sub, ENOTDIR)};
  }
  const NodePtr aside = into->second;
  auto moved = base->entries.find(name);
  // A missing source throws, while a taken target or a denied folder comes back as an outcome the
  // caller can act on.
  if (moved == base->entries.end()) throw Failure(systemReason("rename " + folder + "/" + name + " to", target, ENOENT));
  if (aside->entries.count(target) != 0) return {Outcome::Taken, folder + "/" + sub + "/" + target + ": the name is taken"};
  if (base->denied || aside->denied) return {Outcome::Denied, systemReason("rename", folder + "/" + name, EACCES)};
  const NodePtr node = moved->second;
  link(aside, target, node);
  unlink(base, name);
  return {Outcome::Done, {}};
}

void MemoryHostFiles::syncData(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const Place place = walk(path, true);
    const int err = place.error != 0 ? place.error : !place.node ? ENOENT : 0;
    if (err != 0) throw Failure(systemReason("open", path, err));
    // There is nothing to flush, so a sync only checks the path and notes it. When a later path
    // fails, the earlier ones stay noted.
    synced_.push_back(path);
  }
}

void MemoryHostFiles::syncNames(const std::string& folder) {
  folderOrFail("open folder", folder);
  // Folders go into the same list as files, which keeps the order between the two kinds of sync.
  synced_.push_back(folder);
}

std::optional<std::string> MemoryHostFiles::whyFolderCannotChange(const std::string& folder) {
  const Place place = walk(folder, true);
  if (place.error != 0) return std::string(std::strerror(place.error));
  // A missing last name carries no error from walk, so its reason is given here.
  if (!place.node) return std::string(std::strerror(ENOENT));
  if (place.node->kind != Kind::Folder) return std::string(std::strerror(ENOTDIR));
  if (place.node->denied) return std::string(std::strerror(EACCES));
  return std::nullopt;
}

std::optional<std::vector<DirEntry>> MemoryHostFiles::list(const std::string& folder) {
  std::optional<std::vector<DirEntry>> entries = listNames(folder);
  if (!entries) return std::nullopt;
  const NodePtr node = walk(folder, true).node;
  for (DirEntry& entry : *entries) {
    // The names come from the same folder with no change in between, so at() finds each of them.
    const Node& of = *node->entries.at(entry.name);
    // A link's size is the length of its target text, as lstat gives it. Folders hold no data and
    // show 0.
    entry.size = of.kind == Kind::Link ? static_cast<int64_t>(of.target.size()) : static_cast<int64_t>(of.data.size());
    entry.modifiedNs = of.modifiedNs;
  }
  return entries;
}

std::optional<std::vector<DirEntry>> MemoryHostFiles::listNames(const std::string& folder) {
  const Place place = walk(folder, true);
  if (!place.node || place.node->kind != Kind::Folder) return std::nullopt;
  std::vector<DirEntry> entries;
  for (const auto& [name, node] : place.node->entries) {
    DirEntry& entry = entries.emplace_back();
    entry.name = name;
    // A link is described as itself, not as what it leads to, so links and special entries have
    // both flags false.
    entry.directory = node->kind == Kind::Folder;
    entry.regular = node->kind == Kind::File;
  }
  return entries;
}

MemoryHostFiles::Place MemoryHostFiles::madePlace(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  // For "/x" the cut is at 0 and the parent is the root, which needs no making.
  if (cut != std::string::npos && cut > 0) makeFolder(path.substr(0, cut));
  const Place place = walk(path, false);
  // A path that ends on the root has no folder to hold an entry, so it fails here.
  if (!place.folder) throw Failure(systemReason("make", path, place.error != 0 ? place.error : ENOENT));
  return place;
}

void MemoryHostFiles::makeFolder(const std::string& path) {
  const std::string full = !path.empty() && path[0] == '/' ? path : current_ + "/" + path;
  std::string made;
  for (const std::string& name : namesOf(full)) {
    made += "/" + name;
    // Each prefix is walked afresh from the root with links followed, so "/a/b" checks "/a" and
    // then "/a/b", and a link to a folder passes for one.
    const Place place = walk(made, true);
    if (place.node && place.node->kind == Kind::Folder) continue;
    if (place.node || !place.folder) throw Failure(systemReason("make folder", made, place.node ? EEXIST : ENOENT));
    link(place.folder, place.name, newNode(Kind::Folder, 0755));
  }
}

void MemoryHostFiles::writeFile(const std::string& path, const std::string& bytes) {
  const Place place = madePlace(path);
  NodePtr node = place.node;
  if (node && node->kind == Kind::Link) node = walk(path, true).node;
  if (!node) {
    node = newNode(Kind::File, 0600);
    link(place.folder, place.name, node);
  }
  if (node->kind != Kind::File) throw Failure(systemReason("write", path, EISDIR));
  // A file that was there keeps its node, and with it its mode and names, so open handles see the
  // new bytes.
  node->data = bytes;
  node->modifiedNs = now_;
}

void MemoryHostFiles::makeLink(const std::string& path, const std::string& target) {
  const Place place = madePlace(path);
  NodePtr node = newNode(Kind::Link, 0777);
  node->target = target;
  // Whatever had the name gives way to the link. The target is not checked and may lead nowhere.
  unlink(place.folder, place.name);
  link(place.folder, place.name, node);
}

void MemoryHostFiles::makeSpecial(const std::string& path) {
  const Place place = madePlace(path);
  unlink(place.folder, place.name);
  link(place.folder, place.name, newNode(Kind::Special, 0600));
}

// Unlike remove, this also takes a folder, along with what is in it, and a denied folder does not
// stop it.
void MemoryHostFiles::removeEntry(const std::string& path) {
  const Place place = walk(path, false);
  if (!place.node || !place.folder) throw Failure(systemReason("remove", path, ENOENT));
  unlink(place.folder, place.name);
}

std::optional<std::string> MemoryHostFiles::readFile(const std::string& path) {
  const Place place = walk(path, true);
  if (!place.node || place.node->kind != Kind::File) return std::nullopt;
  return place.node->data;
}

std::optional<int> MemoryHostFiles::modeOf(const std::string& path) {
  // A link is not followed, so its own mode, 0777, is given.
  const Place place = walk(path, false);
  if (!place.node) return std::nullopt;
  return place.node->mode;
}

void MemoryHostFiles::denyWrites(const std::string& file) {
  const Place place = walk(file, true);
  if (!place.node || place.node->kind != Kind::File) throw Failure(systemReason("deny writes to", file, ENOENT));
  // open() looks at this flag, write() does not, so a handle opened for writing earlier goes on
  // writing.
  place.node->denied = true;
}

void MemoryHostFiles::denyChanges(const std::string& folder, bool denied) {
  // Stops names from being made, removed or renamed in the folder until it is called with false;
  // the bytes of its files can still change.
  folderOrFail("deny changes in", folder)->denied = denied;
}

}  // namespace qrb
