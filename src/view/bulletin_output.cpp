#include "view/bulletin_output.h"

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace qrb::view {
namespace {

std::string lastComponent(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

void writeInPlace(FileSystem& files, const std::string& target, std::string_view bytes) {
  const std::string name = lastComponent(target);
  if (name.empty() || name == "." || name == "..") throw Failure("write " + target + ": not a file name");
  const std::string scratch = siblingPath(target, std::string(kScratchPrefix) + name + ".new");
  // A scratch file left by a run that was stopped would keep its longer tail.
  if (files.exists(scratch)) files.remove(scratch);
  FileSystem::Handle handle = -1;
  try {
    handle = files.open(scratch, Access::Default);
    files.write(handle, 0, bytes);
    FileSystem::Handle closing = handle;
    handle = -1;
    files.close(closing);
    files.rename(scratch, target);
  } catch (const Failure&) {
    if (handle >= 0) {
      try {
        files.close(handle);
      } catch (const Failure&) {
      }
    }
    try {
      if (files.exists(scratch)) files.remove(scratch);
    } catch (const Failure&) {
    }
    throw;
  }
}

}  // namespace qrb::view
