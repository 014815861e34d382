// DiskModel: what the disk holds beside what a run sees, for power-cut tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrb {

// The files on disk after a power cut: absolute host path -> bytes.
using DiskState = std::map<std::string, std::string>;

// Follows the operations of a run and keeps, for every file, the bytes the run sees and
// the bytes surely on disk, and for every folder the names it holds now and the names
// surely on disk. Data reaches the disk when its file is synced, names when their folder
// is; the rules of what a cut leaves until then, and the file system behaviour they stand
// for, are written out with the power-cut sweep (tests/faults/power_cut_test.cpp).
//
// Paths are host paths, made absolute against the current folder.
class DiskModel {
 public:
  explicit DiskModel(const DiskState& before);

  // A handle opened on an existing file, or on a new empty one that the open created.
  void opened(int handle, std::string_view path, bool created);
  void written(int handle, int64_t offset, std::string_view bytes);
  void closed(int handle);
  void removed(std::string_view path);
  void renamed(std::string_view from, std::string_view to);
  void dataSynced(std::string_view path);
  void namesSynced(std::string_view folder);

  // The states that a power cut at this moment may leave on disk, the worst the rules
  // allow first: every folder's pending names landed without the pending data, none of
  // them landed, each folder's alone, all but each folder's, and every name landed with
  // the data torn. No two are the same.
  std::vector<DiskState> cutStates() const;
  // The files as the run sees them at this moment.
  DiskState seen() const;

  // A host path as this model names it: absolute and without "." or ".." parts.
  static std::string normal(std::string_view path);

 private:
  struct Inode {
    std::string now;     // what the run sees
    std::string synced;  // what is surely on disk
    bool dirty = false;
    bool fresh = false;  // made in this run and never synced
  };
  struct NameChange {
    std::string path;
    std::optional<int> inode;  // nothing: the name is gone
  };
  enum class DataOnDisk { AsSynced, Torn };

  int inodeAt(const std::string& path) const;
  // Names the path the inode (or nothing), a change that lands with `folder`'s names.
  void change(const std::string& path, std::optional<int> inode, const std::string& folder);
  DiskState stateWith(const std::vector<std::string>& landedFolders, DataOnDisk data) const;

  std::vector<Inode> inodes_;
  std::map<std::string, int> namesNow_, namesOnDisk_;
  std::map<std::string, std::vector<NameChange>> pending_;  // by folder, in order
  std::map<int, int> handles_;
};

}  // namespace qrb
