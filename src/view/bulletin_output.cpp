#include "view/bulletin_output.h"

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "platform/scratch_file.h"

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
  // A scratch name of this run alone (process id and a random part), as qrb-ibbs writes
  // its own: a board's runs tidy away the old fixed-name form, and no other program
  // writing beside the same target can hold it. Those left by runs that were stopped go.
  removeDeadScratch(files, siblingPath(target, ""));
  // The scratch file is held open, its lock marking it alive, until it has its name; it
  // takes the permissions and group of the bulletin it replaces.
  std::string scratch;
  bool created = false;
  FileSystem::Handle handle = -1;
  try {
    handle = createScratchFor(files, target, scratch);
    created = true;
    files.write(handle, 0, bytes);
    files.setPermissions(handle, Reach::Umask, target);
    files.renameExact(scratch, target);
    FileSystem::Handle closing = handle;
    handle = -1;
    files.close(closing);
  } catch (const Failure&) {
    // Deleted before it is closed: once its lock is let go, it is any tidying run's.
    try {
      if (created && files.exists(scratch)) files.remove(scratch);
    } catch (const Failure&) {
    }
    if (handle >= 0) {
      try {
        files.close(handle);
      } catch (const Failure&) {
      }
    }
    throw;
  }
}

}  // namespace qrb::view
