// CommandInterpreter: runs a DOS command line and waits for it to end.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qrb {

// The order a reader needs the names of a directory listing in.
enum class ListingOrder {
  OldestFirst,  // oldest modification first: every entry of the folder is looked at
  AsStored,     // as the folder holds them: the folder's names alone, nothing per entry
};

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the command; a command that cannot be run is a Failure. `order` is what the
  // reader of a directory listing needs of its order.
  virtual void run(std::string_view commandLine, ListingOrder order = ListingOrder::OldestFirst) = 0;
  // Runs a directory listing command as run does and gives the entries of the folder it
  // listed (names and kinds, as listNames gives them), so that a step which needs more of
  // the folder than the listing shows reads it only once. Nothing when the interpreter
  // cannot tell (the listing was made by another program): the caller reads the folder
  // itself then.
  virtual std::optional<std::vector<DirEntry>> runListing(std::string_view commandLine, ListingOrder order) {
    run(commandLine, order);
    return std::nullopt;
  }
};

}  // namespace qrb
