// TidyingFiles: the host's files, with another run tidying one folder beside this one.
#pragma once

#include <string>

#include "platform/posix_file_system.h"

namespace qrb::test {

// Passes every operation to the host and, right after each write and each close, lets
// another run tidy `folder` of the scratch files it takes for stopped runs' (the moments
// a writer that lets go of a scratch file too early would lose it).
class TidyingFiles : public PosixFileSystem {
 public:
  explicit TidyingFiles(std::string folder) : folder_(std::move(folder)) {}
  void write(Handle file, int64_t offset, std::string_view bytes) override;
  void close(Handle file) override;

 private:
  PosixFileSystem otherRun_;
  std::string folder_;
};

}  // namespace qrb::test
