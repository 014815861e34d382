#include "support/memory_platform.h"

namespace qrb::test {

MemoryPlatform::MemoryPlatform(MemoryBoard& shared)
    : board(shared),
      clock(DateTime{2000, 3, 5, 14, 7, 33}),
      files(board.files),
      commands(files),
      platform{screen, keys, clock, files, commands} {}

void MemoryPlatform::makeBoardFolders() {
  for (const char* sub : {"game", "ibbs", "data", "netmail", "inbound", "log"}) board.makeDirs(sub);
}

}  // namespace qrb::test
