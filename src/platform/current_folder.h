// The process's current folder: where relative paths and drive entries are found.
#pragma once

#include <string>

namespace qrb {

// Makes `folder` (a host path) the current folder; a Failure when it cannot be entered.
void changeFolder(const std::string& folder);

// A host path that does not depend on the current folder: a relative path is put under
// the current one. Nothing is resolved or looked up.
std::string absoluteHostPath(const std::string& path);

}  // namespace qrb
