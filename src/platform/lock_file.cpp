/*
 * Makes and recognises lock file names from the same prefix and ending.
 */
#include "platform/lock_file.h"

#include "platform/dos_path.h"

namespace qrb {
namespace {

constexpr std::string_view kLockEnd = ".lock";

}  // namespace

std::string lockFileNameFor(std::string_view name) {
  return std::string(kScratchPrefix) + std::string(name) + std::string(kLockEnd);
}

bool isLockFileName(std::string_view name) {
  // Strictly longer, so .qrb-.lock, with no name between, is not one.
  return name.size() > kScratchPrefix.size() + kLockEnd.size() && name.substr(0, kScratchPrefix.size()) == kScratchPrefix &&
         name.substr(name.size() - kLockEnd.size()) == kLockEnd;
}

}  // namespace qrb
