#include "view/bulletin_output.h"

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/replacing_file.h"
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
  // It takes the permissions and group of the bulletin it replaces; one whose write
  // fails is deleted again.
  ReplacingFile bulletin(files, target, Reach::Published, ReplacingFile::Naming::Exact);
  bulletin.file().writeBytes(0, bytes);
  bulletin.commit(ReplacingFile::Durability::Unsynced);
}

}  // namespace qrb::view
