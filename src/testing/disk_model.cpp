/*
 * Models which files a disk could hold after a sudden cut, from the file operations reported to
 * it. Names and bytes are tracked apart: namesNow_ and an inode's `now` follow each operation at
 * once, while namesOnDisk_ and `synced` move on only with namesSynced and dataSynced. Name changes
 * wait in pending_ under the folder whose sync lands them. cutStates combines landed and waiting
 * changes into the possible outcomes, and seen gives the view without a cut.
 */
#include "testing/disk_model.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace qrb {
namespace {

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

// Makes one key of the spellings of a path, by its text alone, without resolving links. The
// trailing slash goes so that a folder given as "/x/" matches the "/x" of folderOf; the root keeps
// its own.
std::string DiskModel::normal(std::string_view path) {
  std::string out = std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// The files from before count as landed, name and bytes, so without further operations cutStates
// gives just this one state.
DiskModel::DiskModel(const DiskState& before) {
  for (const auto& [path, bytes] : before) {
    const std::string name = normal(path);
    namesNow_[name] = namesOnDisk_[name] = static_cast<int>(inodes_.size());
    inodes_.push_back({bytes, bytes, false});
  }
}

int DiskModel::inodeAt(const std::string& path) const {
  auto it = namesNow_.find(path);
  if (it == namesNow_.end()) throw std::logic_error("disk model: no file " + path);
  return it->second;
}

// The folder is passed rather than taken from the path, because a rename queues the removal of the
// source under the target's folder.
void DiskModel::change(const std::string& path, std::optional<int> inode, const std::string& folder) {
  if (inode) {
    namesNow_[path] = *inode;
  } else {
    namesNow_.erase(path);
  }
  pending_[folder].push_back({path, inode});
}

void DiskModel::opened(int handle, std::string_view path, bool created) {
  const std::string name = normal(path);
  // A created file gets a new inode even when the name exists; the old inode stays, since
  // namesOnDisk_ may still lead to it. The handle is tied to the inode, not the name, so writes
  // after a rename reach the same file.
  if (created || !namesNow_.count(name)) {
    change(name, static_cast<int>(inodes_.size()), folderOf(name));
    inodes_.push_back({"", "", false, true});
  }
  handles_[handle] = inodeAt(name);
}

void DiskModel::written(int handle, int64_t offset, std::string_view bytes) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) throw std::logic_error("disk model: a write on a handle it never saw opened");
  Inode& inode = inodes_[static_cast<size_t>(it->second)];
  const size_t at = static_cast<size_t>(offset);
  // A gap before the write is filled with zeros: 2 bytes at offset 10 of a 4-byte file make it 12
  // long, with bytes 4 to 9 zero.
  if (inode.now.size() < at + bytes.size()) inode.now.resize(at + bytes.size(), '\0');
  inode.now.replace(at, bytes.size(), bytes);
  inode.dirty = true;
}

// Closing syncs nothing: the inode stays dirty until dataSynced.
void DiskModel::closed(int handle) { handles_.erase(handle); }

void DiskModel::removed(std::string_view path) {
  const std::string name = normal(path);
  // Called only for its exception when the file is unknown.
  inodeAt(name);
  change(name, std::nullopt, folderOf(name));
}

void DiskModel::renamed(std::string_view from, std::string_view to) {
  const std::string source = normal(from);
  const std::string target = normal(to);
  const int inode = inodeAt(source);
  // A rename from one folder into another lands whole or not at all, with the folder the
  // file goes into.
  change(target, inode, folderOf(target));
  change(source, std::nullopt, folderOf(target));
}

// Lands the bytes only; a new name still waits for namesSynced on its folder.
void DiskModel::dataSynced(std::string_view path) {
  Inode& inode = inodes_[static_cast<size_t>(inodeAt(normal(path)))];
  inode.synced = inode.now;
  inode.dirty = false;
  inode.fresh = false;
}

void DiskModel::namesSynced(std::string_view folder) {
  auto it = pending_.find(normal(folder));
  if (it == pending_.end()) return;
  for (const NameChange& c : it->second) {
    if (c.inode) {
      namesOnDisk_[c.path] = *c.inode;
    } else {
      namesOnDisk_.erase(c.path);
    }
  }
  pending_.erase(it);
}

// Replays the waiting changes of the landed folders over a copy of the names on disk. Each folder
// given must have an entry in pending_, or at() throws. Under AsSynced a new file that was never
// synced but written to shows up empty.
DiskState DiskModel::stateWith(const std::vector<std::string>& landedFolders, DataOnDisk data) const {
  std::map<std::string, int> names = namesOnDisk_;
  for (const std::string& folder : landedFolders) {
    for (const NameChange& c : pending_.at(folder)) {
      if (c.inode) {
        names[c.path] = *c.inode;
      } else {
        names.erase(c.path);
      }
    }
  }
  DiskState state;
  for (const auto& [path, number] : names) {
    const Inode& inode = inodes_[static_cast<size_t>(number)];
    if (!inode.dirty) {
      state[path] = inode.now;
    } else if (data == DataOnDisk::AsSynced) {
      state[path] = inode.synced;
    } else {
      // A new file keeps the first half of its bytes. A file written over keeps the new
      // bytes up to a sector boundary below its middle and the old ones beyond: a
      // sector is written whole or not at all.
      constexpr size_t kSector = 512;
      // A new file of 1000 bytes keeps 500. One of 3000 bytes written over is cut at 1500 / 512 *
      // 512 = 1024, and below 1024 bytes the cut falls at 0, which leaves the old bytes whole.
      const size_t half = inode.fresh ? inode.now.size() / 2 : inode.now.size() / 2 / kSector * kSector;
      std::string torn = inode.now.substr(0, half);
      if (inode.synced.size() > half) torn += inode.synced.substr(half);
      state[path] = torn;
    }
  }
  return state;
}

DiskState DiskModel::seen() const {
  DiskState state;
  for (const auto& [path, number] : namesNow_) state[path] = inodes_[static_cast<size_t>(number)].now;
  return state;
}

// Tries all folders landed, none, each alone, all but each, and all with torn data. For two
// folders "A alone" and "all but B" are the same, so the seven choices give at most five states;
// repeated ones are dropped.
std::vector<DiskState> DiskModel::cutStates() const {
  std::vector<std::string> folders;
  for (const auto& [folder, changes] : pending_) folders.push_back(folder);
  std::vector<std::pair<std::vector<std::string>, DataOnDisk>> choices = {{folders, DataOnDisk::AsSynced},
                                                                           {{}, DataOnDisk::AsSynced}};
  for (const std::string& folder : folders) {
    choices.push_back({{folder}, DataOnDisk::AsSynced});
    std::vector<std::string> others;
    for (const std::string& other : folders)
      if (other != folder) others.push_back(other);
    choices.push_back({others, DataOnDisk::AsSynced});
  }
  choices.push_back({folders, DataOnDisk::Torn});

  std::vector<DiskState> states;
  for (const auto& [landed, data] : choices) {
    DiskState state = stateWith(landed, data);
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(std::move(state));
  }
  return states;
}

}  // namespace qrb
