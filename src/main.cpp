// qrb-ibbs: the InterBBS module of Quorba Slots, on a POSIX host.
#include <string>
#include <vector>

#include "platform/ansi_console.h"
#include "platform/clock.h"
#include "platform/dir_command.h"
#include "platform/posix_file_system.h"
#include "platform/process.h"
#include "platform/terminal_keyboard.h"
#include "shell/program.h"

// The inner block makes the console's destructor flush before restoreTerminal runs; status is
// declared outside it so the result outlives the platform objects.
int main(int argc, char** argv) {
  qrb::prepareProcess();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int status;
  {
    qrb::AnsiConsole console;
    qrb::TerminalKeyboard keyboard;
    qrb::SystemClock clock;
    qrb::PosixFileSystem files;
    // Holds a reference to files, so files must be declared first and destroyed after it.
    qrb::DirCommand commands(files);
    qrb::Platform platform{console, keyboard, clock, files, commands};
    status = qrb::runProgram(platform, arguments);
    console.flush();
  }
  qrb::restoreTerminal();
  return status;
}
