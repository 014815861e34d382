// ReplacingFile: a new file written beside the one it is to replace, which takes that
// file's name only once it is whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/record_file.h"

namespace qrb {

// The one sequence by which every file is replaced: the new file is written under a
// scratch name of this run beside its target (created with its own lock, which marks it
// alive until it is closed, so a run tidying the folder leaves it alone), takes the
// permissions and group of the file it replaces, is put on disk when that is asked, and
// is renamed over the target, and at a commit point has its folder's names put on disk
// as well. One that is given up before it has its name (a write that
// fails, a full disk) is deleted while its lock is still held: no run leaves half a file.
class ReplacingFile {
 public:
  // How the target is named: matched on the host as open matches a name, or taken
  // exactly as written (a host path that the sysop typed).
  enum class Naming { Matched, Exact };
  // Whether the new file's data are on disk before it takes the name: OnDisk, so that a
  // power cut leaves the old file or the new one, never a name that holds nothing; or
  // Unsynced, for a work file that every run which reads it writes afresh just before,
  // and a bulletin that the next one replaces.
  enum class Durability { OnDisk, Unsynced };

  ReplacingFile(FileSystem& files, std::string_view target, Reach reach, Naming naming = Naming::Matched);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The new file, open for writing its records or bytes.
  RecordFile& file() { return file_; }
  const std::string& scratchPath() const { return scratch_; }
  // Gives the new file the permissions and group of the file it replaces (those of its
  // reach when there is none), puts its data on disk when asked and gives it the
  // target's name. The rename reaches the disk when the caller syncs the folder's names.
  void commit(Durability durability);
  // The commit point of a step: the new file's data on disk, in one batch with the data of
  // `alongside` (files the step wrote in place, which must be whole once the new file
  // names them), then its name, and then the names of `folder`, the folder that holds
  // it, on disk: once this returns, a power cut leaves the new file.
  void commitInFolder(std::string_view folder, const std::vector<std::string>& alongside = {});
  // Gives the new file up: deleted while its lock is still held, then closed. (Going
  // without a commit does the same, but passes over a failure on the way.)
  void discard();

 private:
  // Gives the new file the target's name and closes it.
  void rename();

  FileSystem& files_;
  std::string target_;
  Reach reach_;
  Naming naming_;
  std::string scratch_;
  RecordFile file_;
  bool done_ = false;  // committed or discarded
};

}  // namespace qrb
