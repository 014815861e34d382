// PosixHostProbe: the look-ups of the case rule on a POSIX host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/host_folder.h"
#include "platform/host_probe.h"

namespace qrb {

// The probe of the real host, through lstat and the folder reads.
class PosixHostProbe : public HostProbe {
 public:
  explicit PosixHostProbe(FolderReads& reads = hostFolderReads()) : reads_(reads) {}
  bool exists(const std::string& hostPath) override;
  std::optional<std::vector<std::string>> names(const std::string& hostFolder) override;

 private:
  FolderReads& reads_;
};

}  // namespace qrb
