/*
 * Wires the doubles together so that the program and its directory commands reach the board
 * through the same files layer.
 */
#include "support/memory_platform.h"

#include "app/program.h"

namespace qrb::test {

MemoryPlatform::MemoryPlatform(MemoryBoard& shared)
    : board(shared),
      clock(DateTime{2000, 3, 5, 14, 7, 33}),
      files(board.files),
      commands(files),
      platform{screen, keys, clock, files, commands} {}

int MemoryPlatform::run(const std::vector<std::string>& arguments) { return runProgram(platform, arguments); }

}  // namespace qrb::test
