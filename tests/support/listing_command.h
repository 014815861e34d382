// Test support: a command interpreter that answers every command with a given listing.
#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/file_system.h"
#include "support/memory_board.h"

namespace qrb::test {

// Writes `listing` into the file named behind ">" of the command (nothing when
// `writes` is false), in the current folder or on `board` in memory, and keeps the
// command lines it was given, with the order asked.
class ListingCommand : public CommandInterpreter {
 public:
  explicit ListingCommand(std::string listing, bool writes = true) : listing_(std::move(listing)), writes_(writes) {}
  ListingCommand(MemoryBoard& board, std::string listing, bool writes = true)
      : listing_(std::move(listing)), writes_(writes), board_(&board) {}
  void run(std::string_view commandLine, ListingOrder order = ListingOrder::OldestFirst) override;
  std::vector<std::string> commands;
  std::vector<ListingOrder> orders;

 private:
  std::string listing_;
  bool writes_;
  MemoryBoard* board_ = nullptr;
};

}  // namespace qrb::test
