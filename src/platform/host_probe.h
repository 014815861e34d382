// HostProbe: the two questions that finding a name on the host asks of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qrb {

class HostProbe {
 public:
  virtual ~HostProbe() = default;
  // True when the host path ("" is the current folder) names an entry of any type; a
  // symbolic link is an entry of its own, whatever it points to. A look-up that fails
  // otherwise than for a missing name (EOVERFLOW, EIO) is a Failure.
  virtual bool exists(const std::string& hostPath) = 0;
  // The names in a host folder ("" is the current folder), "." and ".." left out; nothing
  // when it is missing, no folder, or may be searched but not read. A read that fails
  // part-way is a Failure.
  virtual std::optional<std::vector<std::string>> names(const std::string& hostFolder) = 0;
};

}  // namespace qrb
