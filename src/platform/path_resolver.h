// PathResolver: DOS paths and names in any case, found on the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_probe.h"

namespace qrb {

// The host path of entry `name` of host folder `base`: joined by one "/", the name
// alone below "" (the current folder).
std::string childPath(const std::string& base, const std::string& name);

// Path mapping:
// - "X:..." is on drive X, whose root is the target of an entry named "X:" (any case) in
//   the current folder when there is one, otherwise the host root "/". A path that starts
//   with "\" and names no drive is on drive C. A path that starts with "/" is a host path.
//   Anything else is relative to the current folder.
// - "\" and "/" both separate components. Every component resolves by the case rule
//   (matchName), otherwise stays as written (so a new file gets the program's spelling).
// Nothing is remembered from one call to the next: the host is asked afresh every time.
class PathResolver {
 public:
  explicit PathResolver(HostProbe& host) : host_(host) {}

  // The host path of `path`; `found`, when given, tells whether an entry of that name
  // exists. A path holding a NUL byte is a Failure.
  std::string resolve(std::string_view path, bool* found = nullptr);

  // The case rule: the entry of host folder `folder` ("" is the current folder) that
  // `name` is: the exact name when it exists, otherwise the name in upper case, otherwise
  // in lower case, otherwise the first entry (in byte order) that equals it ignoring the
  // case of a to z; nothing when none does. The program's own scratch names
  // (kScratchPrefix) match only as written; "." and ".." are themselves.
  std::optional<std::string> matchName(const std::string& folder, const std::string& name);

  // The entries that one name of `path` matches when it matches more than one: the host
  // paths, in byte order, of every entry of its folder that equals the name found
  // ignoring case, for the first such name along the resolved path; empty when each name
  // matches one entry at most. The case rule picks one of them without a word, so a step
  // that must not work in a folder or file other than the one meant asks this. Every
  // folder along the path is read (one that may be searched but not read is taken as
  // holding no other spelling); "." and "..", and the program's own scratch names, are
  // left alone.
  std::vector<std::string> caseTwins(std::string_view path);

 private:
  std::string driveRoot(char letter);
  HostProbe& host_;
};

}  // namespace qrb
