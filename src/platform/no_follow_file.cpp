/*
 * Turns what openNoFollow found into a handle, an empty result or a Failure worded by
 * noFollowReason.
 */
#include "platform/no_follow_file.h"

#include "platform/failure.h"

namespace qrb {

std::string noFollowReason(FileSystem& files, std::string_view path, AtName found, OpenFor purpose) {
  const std::string host = files.hostPath(path);
  const bool reading = purpose == OpenFor::Reading;
  if (found == AtName::Link) {
    return "open " + host + ": a symbolic link; nothing is " + (reading ? "read" : "written") + " through it";
  }
  // Reached for every value but Link, so pass only Link or Special: Nothing would also read as
  // "not a regular file".
  return "open " + host + ": not a regular file; nothing is " + (reading ? "read from it" : "written to it");
}

std::optional<FileSystem::Handle> openRegularNoFollow(FileSystem& files, std::string_view path, OpenFor purpose) {
  const FileSystem::NoFollowOpen opened = files.openNoFollow(path, purpose);
  switch (opened.found) {
    case AtName::File:
      return opened.handle;
    case AtName::Nothing:
      // A missing file is no Failure here, so the caller must test the result before using it.
      return std::nullopt;
    case AtName::Link:
    case AtName::Special:
      break;
  }
  throw Failure(noFollowReason(files, path, opened.found, purpose));
}

}  // namespace qrb
