#include "support/listing_command.h"

#include "support/test_board.h"

namespace qrb::test {

void ListingCommand::run(std::string_view commandLine) {
  commands.emplace_back(commandLine);
  if (!writes_) return;
  std::string line(commandLine);
  writeFile(line.substr(line.rfind('>') + 1), listing_);
}

}  // namespace qrb::test
