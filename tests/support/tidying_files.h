// TidyingFiles: a run's files, with another run tidying one folder beside this one.
#pragma once

#include <string>

#include "testing/faulty_file_system.h"

namespace qrb::test {

// Passes every operation to `files` and, right after each write and each close, lets
// another run (`otherRun`, over the same files) tidy `folder` of the scratch files it
// takes for stopped runs' (the moments a writer that lets go of a scratch file too early
// would lose it).
class TidyingFiles : public FaultyFileSystem {
 public:
  TidyingFiles(FileSystem& files, FileSystem& otherRun, std::string folder)
      : FaultyFileSystem(files), otherRun_(otherRun), folder_(std::move(folder)) {}
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override;

 private:
  FileSystem& otherRun_;
  std::string folder_;
};

}  // namespace qrb::test
