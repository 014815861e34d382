#include "platform/scratch_file.h"

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/process.h"
#include "platform/record_file.h"

namespace qrb {
namespace {

constexpr std::string_view kScratchEnd = ".new";

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string scratchNameFor() {
  return std::string(kScratchPrefix) + std::to_string(ownProcessId()) + "-" + randomTag() + std::string(kScratchEnd);
}

bool isScratchName(std::string_view name) {
  return name.size() > kScratchPrefix.size() + kScratchEnd.size() && name.substr(0, kScratchPrefix.size()) == kScratchPrefix &&
         name.substr(name.size() - kScratchEnd.size()) == kScratchEnd;
}

std::optional<int> scratchOwner(std::string_view name) {
  if (!isScratchName(name)) return std::nullopt;
  std::string_view owner = name.substr(kScratchPrefix.size(), name.size() - kScratchPrefix.size() - kScratchEnd.size());
  size_t dash = owner.find('-');
  if (dash == std::string_view::npos || dash > 9 || !allDigits(owner.substr(0, dash))) return std::nullopt;
  return std::stoi(std::string(owner.substr(0, dash)));
}

void removeIfThere(FileSystem& files, std::string_view path) {
  try {
    files.remove(path);
  } catch (const Failure&) {
    if (files.exists(path)) throw;
  }
}

void removeDeadScratch(FileSystem& files, std::string_view folder) {
  // The folder is listed from its names alone. A file named without a folder lives in the
  // current folder.
  std::optional<std::vector<DirEntry>> entries = files.listNames(folder.empty() ? std::string_view(".") : folder);
  if (entries) removeDeadScratch(files, folder, *entries);
}

void removeDeadScratch(FileSystem& files, std::string_view folder, const std::vector<DirEntry>& entries) {
  const bool separated = folder.empty() || folder.back() == '\\' || folder.back() == '/';
  for (const DirEntry& entry : entries) {
    if (!isScratchName(entry.name) || entry.directory) continue;
    const std::string path = separated ? std::string(folder) + entry.name : joinPath(folder, entry.name);
    // Every scratch file is a regular file whose writer holds its lock until it takes its
    // name; anything else under such a name was never one, and goes without a look.
    if (!entry.regular) {
      removeIfThere(files, path);
      continue;
    }
    // Its lock held: its writer is at work, in this process, another one, or a process of
    // another PID namespace sharing the folder, whose id means nothing here. A file this
    // account may not open is not judged either.
    std::optional<FileSystem::Handle> held = files.openUnlessHeld(path);
    if (!held) continue;
    RecordFile dead(files, *held, 1);
    removeIfThere(files, path);
    dead.close();
  }
}

}  // namespace qrb
