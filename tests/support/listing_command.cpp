/*
 * Notes each call, then writes the one fixed listing to the command's redirect target.
 */
#include "support/listing_command.h"

#include "support/test_board.h"

namespace qrb::test {

void ListingCommand::run(std::string_view commandLine, ListingOrder order) {
  commands.emplace_back(commandLine);
  orders.push_back(order);
  if (!writes_) return;
  std::string line(commandLine);
  // Without a '>', npos + 1 wraps to 0 and the whole line is the name.
  const std::string target = line.substr(line.rfind('>') + 1);
  if (board_ != nullptr) {
    board_->writeFile(target, listing_);
  } else {
    writeFile(target, listing_);
  }
}

}  // namespace qrb::test
