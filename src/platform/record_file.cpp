#include "platform/record_file.h"

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/replacing_file.h"
#include "platform/scratch_file.h"

namespace qrb {

RecordFile::RecordFile(FileSystem& files, std::string_view path, int recordLength, Access access)
    : files_(files), handle_(files.open(path, access)), recordLength_(recordLength) {}

RecordFile::RecordFile(FileSystem& files, FileSystem::Handle handle, int recordLength)
    : files_(files), handle_(handle), recordLength_(recordLength) {}

RecordFile::~RecordFile() {
  if (!open_) return;
  try {
    files_.close(handle_);
  } catch (...) {
    // Closing on the way out of a failure: the failure already being reported wins.
  }
}

int64_t RecordFile::length() { return files_.length(handle_); }

std::string RecordFile::read(int64_t record) {
  return files_.read(handle_, (record - 1) * recordLength_, static_cast<size_t>(recordLength_));
}

void RecordFile::write(int64_t record, std::string_view bytes) {
  std::string padded(bytes.substr(0, static_cast<size_t>(recordLength_)));
  padded.resize(static_cast<size_t>(recordLength_), '\0');
  files_.write(handle_, (record - 1) * recordLength_, padded);
}

std::string RecordFile::readBytes(int64_t offset, size_t count) { return files_.read(handle_, offset, count); }

void RecordFile::writeBytes(int64_t offset, std::string_view bytes) { files_.write(handle_, offset, bytes); }

void RecordFile::close() {
  if (!open_) return;
  open_ = false;
  files_.close(handle_);
}

std::string readWholeFile(FileSystem& files, std::string_view path, Access access) {
  RecordFile file(files, path, 1, access);
  std::string bytes = file.readBytes(0, static_cast<size_t>(file.length()));
  file.close();
  return bytes;
}

std::string resolvedFolder(FileSystem& files, std::string_view folder) {
  return files.hostPath(joinPath(folder, ""));
}

std::string scratchPathFor(std::string_view path) { return siblingPath(path, scratchNameFor()); }

FileSystem::Handle createScratchFor(FileSystem& files, std::string_view path, std::string& scratch) {
  // The name carries the process id and a random part; should it be taken all the same,
  // a new random part is tried, a bounded number of times. Its lock, held until the file
  // is closed, tells a run tidying the folder that its writer is still at work.
  for (int attempt = 0; attempt < 8; ++attempt) {
    scratch = scratchPathFor(path);
    if (std::optional<FileSystem::Handle> file = files.create(scratch, Access::Exclusive)) return *file;
  }
  throw Failure("create " + files.hostPath(scratch) + ": no free scratch name");
}

void replaceWholeFile(FileSystem& files, std::string_view path, std::string_view bytes, Reach reach) {
  ReplacingFile file(files, path, reach);
  file.file().writeBytes(0, bytes);
  file.commit(ReplacingFile::Durability::OnDisk);
}

void replaceWorkFile(FileSystem& files, std::string_view path, std::string_view bytes) {
  ReplacingFile file(files, path, Reach::Owner);
  file.file().writeBytes(0, bytes);
  file.commit(ReplacingFile::Durability::Unsynced);
}

}  // namespace qrb
