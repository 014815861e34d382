// Putting a bulletin in place whole: written beside its target, then renamed over it.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb::view {

// Writes `bytes` into a scratch file in the folder of `target` and renames it over the
// target, so a reader sees the old bulletin or the new one, never a part. The target is
// a host path as the sysop typed it and is taken as spelled: a file beside it whose name
// differs only in case is not replaced. The scratch file is removed again when a step
// fails; the Failure goes on to the caller.
void writeInPlace(FileSystem& files, const std::string& target, std::string_view bytes);

}  // namespace qrb::view
