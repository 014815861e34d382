// CommandInterpreter: runs a DOS command line and waits for it to end.
#pragma once

#include <string_view>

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
};

}  // namespace qrb
