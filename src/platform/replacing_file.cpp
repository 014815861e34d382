#include "platform/replacing_file.h"

namespace qrb {

ReplacingFile::ReplacingFile(FileSystem& files, std::string_view target, Reach reach, Naming naming)
    : files_(files),
      target_(target),
      reach_(reach),
      naming_(naming),
      file_(files, createScratchFor(files, target, scratch_), 1) {}

ReplacingFile::~ReplacingFile() {
  if (done_) return;
  // Should the deletion fail as well, the failure already on its way is the one to
  // report, and the next run that tidies the folder deletes what is left (the file
  // itself is closed as its RecordFile goes).
  try {
    discard();
  } catch (...) {
  }
}

void ReplacingFile::discard() {
  done_ = true;
  // Deleted before it is closed: once its lock is let go, it is any tidying run's.
  files_.remove(scratch_);
  file_.close();
}

void ReplacingFile::commit(Durability durability) {
  files_.setPermissions(file_.handle(), reach_, target_);
  if (durability == Durability::OnDisk) files_.syncData({scratch_});
  rename();
}

void ReplacingFile::commitInFolder(std::string_view folder, const std::vector<std::string>& alongside) {
  files_.setPermissions(file_.handle(), reach_, target_);
  std::vector<std::string> batch{scratch_};
  batch.insert(batch.end(), alongside.begin(), alongside.end());
  files_.syncData(batch);
  rename();
  files_.syncNames(folder);
}

void ReplacingFile::rename() {
  if (naming_ == Naming::Exact) {
    files_.renameExact(scratch_, target_);
  } else {
    files_.rename(scratch_, target_);
  }
  done_ = true;
  file_.close();
}

}  // namespace qrb
