// FolderNames: the names of one folder as a step read them, for the names it gives there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace qrb {

// A step that has just read a folder (listNames) keeps its names for the names it gives
// in that folder in the same step, instead of looking each of them up on the host in
// every case spelling. It learns the names it gives itself; what others do to the folder
// meanwhile it does not see, so it is dropped when the step ends.
class FolderNames {
 public:
  explicit FolderNames(const std::vector<DirEntry>& entries);

  // The name that `name` is by the case rule of path_resolver.h among the names read
  // (the exact name, else in upper case, else in lower case, else the first in byte
  // order that equals it ignoring the case of a to z); nothing when none is.
  std::optional<std::string> match(std::string_view name) const;
  // A name the step has given in the folder.
  void add(const std::string& name);

 private:
  std::unordered_map<std::string, std::vector<std::string>> byUpperName_;
};

// The host path of a name in a host folder, the name taken as written.
std::string hostChildPath(std::string_view hostFolder, std::string_view name);

}  // namespace qrb
