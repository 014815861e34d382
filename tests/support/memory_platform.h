// Test support: the platform of doubles over a board's files in memory.
#pragma once

#include <string>
#include <vector>

#include "platform/dir_command.h"
#include "platform/platform.h"
#include "support/memory_board.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/screen_buffer.h"
#include "testing/scripted_keyboard.h"

namespace qrb::test {

// As TestPlatform, but the board's files are in memory (`board`, its folder the current
// one): for the tests of a step's logic, which then need no folder of the host.
struct MemoryPlatform {
  MemoryPlatform() : MemoryPlatform(ownBoard_) {}
  // Another run's platform over the same files, as a second TestPlatform in one folder.
  explicit MemoryPlatform(MemoryBoard& shared);
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

 private:
  MemoryBoard ownBoard_;

 public:
  MemoryBoard& board;
  ScreenBuffer screen;
  ScriptedKeyboard keys;
  FixedClock clock;
  FaultyFileSystem files;
  DirCommand commands;
  Platform platform;

  // The folders of boardConfig(board.path()): game, ibbs, data, netmail, inbound, log.
  void makeBoardFolders() { board.makeBoardFolders(); }
  // Runs the program in-process, as the binary would with these arguments.
  int run(const std::vector<std::string>& arguments);
  void setKeys(const std::string& script) { keys = ScriptedKeyboard(script); }
};

}  // namespace qrb::test
