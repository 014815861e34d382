/*
 * Records a command before deciding whether to answer it, so an interpreter that writes nothing
 * still shows what it was asked.
 */
#include "support/listing_command.h"

#include "support/test_board.h"

namespace qrb::test {

void ListingCommand::run(std::string_view commandLine, ListingOrder order) {
  commands.emplace_back(commandLine);
  orders.push_back(order);
  if (!writes_) return;
  std::string line(commandLine);
  // Without a '>' npos + 1 wraps to 0, and the whole line is taken as the file name.
  writeFile(line.substr(line.rfind('>') + 1), listing_);
}

}  // namespace qrb::test
