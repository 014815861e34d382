// DirCommand: the command interpreter for "dir /w <dir>\<pattern> ><file>".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/file_system.h"

namespace qrb {

// The one command the program runs, carried out here without starting a shell, so that
// nothing in a configured path can run a command. Any other command line is a Failure.
// The listing is MS-DOS's wide form: header and footer lines begin with a blank; each line
// of names begins in column 1 and holds up to five names as NAME.EXT in 16-character
// columns; only regular files (not symbolic links) whose host names are DOS 8.3 names
// are listed, spelled as on the host so that each name shown is one entry; no folders;
// oldest modification first, ties by name ignoring case, or, for a reader that needs no
// order, as the folder holds them. Lines end in CR LF.
class DirCommand : public CommandInterpreter {
 public:
  explicit DirCommand(FileSystem& files) : files_(files) {}
  void run(std::string_view commandLine, ListingOrder order = ListingOrder::OldestFirst) override;
  // The entries are those the listing was made of; nothing when the folder is missing.
  std::optional<std::vector<DirEntry>> runListing(std::string_view commandLine, ListingOrder order) override;

 private:
  FileSystem& files_;
};

// True when a DOS name matches a pattern such as "*.*", "*.MSG" or "QRI?????.*".
bool matchesDosPattern(std::string_view name, std::string_view pattern);

// The wide listing of a folder's entries as DirCommand writes it; `shownDirectory` is
// the folder as the command named it, `entries` nullopt when it is not a folder. Oldest
// first sorts the entries; AsStored keeps their order and, as such entries carry no
// sizes, the footer gives the count of files alone.
std::string wideListing(std::string_view shownDirectory, std::string_view pattern,
                        const std::optional<std::vector<DirEntry>>& entries,
                        ListingOrder order = ListingOrder::OldestFirst);

}  // namespace qrb
