// RecordFile: an open file of fixed-length records, record k (from 1) at (k - 1) x length.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// A file shorter than 2 bytes counts as missing or empty, wherever a file is tested.
constexpr bool holdsContent(int64_t length) { return length >= 2; }

// Opening creates a missing file empty and never truncates; a record read beyond the end
// yields zero bytes for what is missing; a file holds floor(length / record length)
// records. The file is closed by close() or, quietly, when the object goes.
class RecordFile {
 public:
  RecordFile(FileSystem& files, std::string_view path, int recordLength, Access access);
  // Takes over a file that is already open (as openListed or create open one).
  RecordFile(FileSystem& files, FileSystem::Handle handle, int recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  int64_t length();
  int64_t count() { return length() / recordLength_; }
  std::string read(int64_t record);
  // Writes the bytes as record k, padded with NULs or cut to the record length.
  void write(int64_t record, std::string_view bytes);
  // Byte access, for files that are not made of records.
  std::string readBytes(int64_t offset, size_t count);
  void writeBytes(int64_t offset, std::string_view bytes);
  void close();
  bool isOpen() const { return open_; }
  FileSystem::Handle handle() const { return handle_; }
  int recordLength() const { return recordLength_; }

 private:
  FileSystem& files_;
  FileSystem::Handle handle_;
  int recordLength_;
  bool open_ = true;
};

// The whole content of a file (created empty when missing), opened and closed here.
std::string readWholeFile(FileSystem& files, std::string_view path, Access access);

// The host path of a configured folder, for a step that works on several files in it:
// the folder's names are matched once for the step instead of once for every file.
// joinPath(resolvedFolder(files, f), name) finds the file that joinPath(f, name) finds.
std::string resolvedFolder(FileSystem& files, std::string_view folder);

// Puts a new file of exactly these bytes in place of `path`: written beside it under a
// scratch name of this run that no listing shows, its data put on disk, then renamed over
// it, so that a reader sees the old file or the new one, never half of either, and so
// does the disk after a power cut. The rename itself reaches the disk when the caller
// syncs the folder's names, at its commit point. The new file keeps the permissions and
// group of the old one; the first one gets those of its reach. (A ReplacingFile with its
// data on disk; one whose write fails is deleted again.)
void replaceWholeFile(FileSystem& files, std::string_view path, std::string_view bytes, Reach reach = Reach::Owner);

// The same without putting the data on disk first, for a work file that every run which
// reads it writes afresh just before (a listing): after a power cut it may hold nothing,
// which costs nothing.
void replaceWorkFile(FileSystem& files, std::string_view path, std::string_view bytes);

// A scratch path beside `path`, new on every call (see scratchNameFor).
std::string scratchPathFor(std::string_view path);

// Creates a new scratch file beside `path` and opens it with its own lock, which marks
// it alive until it is closed; its path is put in `scratch`.
FileSystem::Handle createScratchFor(FileSystem& files, std::string_view path, std::string& scratch);

}  // namespace qrb
