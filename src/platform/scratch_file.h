// Scratch files: a file written whole under a name of its own before it takes its real
// name, so that nobody ever reads it half-written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// A new scratch name: ".qrb-" + process id + "-" + eight random hex digits + ".new".
// No other run can hold it, two boards that share a folder included, and it is neither
// a DOS name nor a *.MSG name, so no listing of the program shows it. (Names short
// enough that a failure naming one fits a screen row beside its folder.)
std::string scratchNameFor();

// The process id that a scratch name carries; nothing for a scratch name without one
// (earlier versions wrote ".qrb-" + the file's name + ".new") and for a name that is not
// a scratch name at all.
std::optional<int> scratchOwner(std::string_view name);
bool isScratchName(std::string_view name);

// Deletes the scratch files in `folder` that a run which is no longer at work left there
// (a run that was killed or lost its power): those whose lock nobody holds. A writer
// holds the lock of its scratch file from its creation until it has taken its real name,
// so a scratch file that is being written is never touched, whatever process, PID
// namespace or host its writer runs in; one that is gone by the time it is deleted is
// fine. A name that is no regular file (never one of ours) goes as well.
void removeDeadScratch(FileSystem& files, std::string_view folder);
// The same over the entries of the folder that the caller has just read (see listNames),
// for a step that reads the folder for more than this.
void removeDeadScratch(FileSystem& files, std::string_view folder, const std::vector<DirEntry>& entries);

// Removes a file that may already be gone (another run may tidy the same folder).
void removeIfThere(FileSystem& files, std::string_view path);

}  // namespace qrb
