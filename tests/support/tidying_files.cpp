/*
 * Runs the other run's scratch tidying once a write or close has passed the faulty layer; one that
 * throws skips it.
 */
#include "support/tidying_files.h"

#include "platform/scratch_file.h"

namespace qrb::test {

void TidyingFiles::write(Handle file, int64_t offset, std::string_view bytes) {
  FaultyFileSystem::write(file, offset, bytes);
  removeDeadScratch(otherRun_, folder_);
}

void TidyingFiles::close(Handle file) {
  FaultyFileSystem::close(file);
  removeDeadScratch(otherRun_, folder_);
}

}  // namespace qrb::test
