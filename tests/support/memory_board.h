// Test support: a board's files in memory, laid out and read back as on disk.
#pragma once

#include <string>
#include <vector>

#include "records/config_record.h"
#include "testing/memory_file_system.h"

namespace qrb::test {

// The program's file system over files in memory, its current folder the board's
// (`path()`), with the helpers that TempDir's tests use on disk: for a test of the
// program's logic that needs some files, not the host.
class MemoryBoard {
 public:
  explicit MemoryBoard(const std::string& folder = "/board") : folder_(folder), files(folder) {}
  const std::string& path() const { return folder_; }

  // Host paths, relative to the board's folder or absolute; folders made as needed.
  void writeFile(const std::string& path, const std::string& bytes) { files.host().writeFile(path, bytes); }
  // The bytes of a regular file; an exception when there is none.
  std::string readFile(const std::string& path);
  bool fileExists(const std::string& path) { return files.host().exists(path); }
  void makeDirs(const std::string& path) { files.host().makeFolder(path); }
  void makeLink(const std::string& path, const std::string& target) { files.host().makeLink(path, target); }
  void makeFifo(const std::string& path) { files.host().makeSpecial(path); }
  void removeAll(const std::string& path) { files.host().removeEntry(path); }
  // Deletes the entry when it is there, as std::remove on disk.
  void remove(const std::string& path) {
    if (fileExists(path)) removeAll(path);
  }
  // Renames an entry, replacing what has the new name, as std::filesystem::rename.
  void rename(const std::string& from, const std::string& to) { files.host().rename(from, to); }
  // The folders of boardConfig(path()): game, ibbs, data, netmail, inbound, log.
  void makeBoardFolders();
  // The configuration as the setup saves it, QRB-IBBS.CFG of the board's folder by default.
  void saveConfig(const ConfigRecord& record, const std::string& path = "QRB-IBBS.CFG") {
    writeFile(path, record.bytes());
  }
  // Holds the file's own lock as another program would, until release.
  FileSystem::Handle hold(const std::string& path);
  void release(FileSystem::Handle held) { files.host().close(held); }
  // The names in a folder, sorted; none when it is no folder.
  std::vector<std::string> listNames(const std::string& path);

 private:
  std::string folder_;

 public:
  MemoryFileSystem files;
};

}  // namespace qrb::test
