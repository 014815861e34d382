// qrb-ibbs: the InterBBS module of Quorba Slots.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ansi_console.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/dir_command.h"
#include "platform/native_file_system.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/terminal_keyboard.h"
#include "app/program.h"
#include "app/usage_screen.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  qrb::prepareProcess();
  qrb::keepOutputBytes();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The version and the help are plain text, written before the screen is touched.
  const std::string word = qrb::commandWord(arguments);
  // commandWord upper-cases the arguments, so a typed "--version" equals "--VERSION" here.
  if (word == qrb::kVersionWord || qrb::isHelpWord(word)) {
    bool written = word == qrb::kVersionWord ? std::printf("%s\n", qrb::kVersionLine) > 0
                                             : std::fputs(qrb::helpText(), stdout) >= 0;
    // Buffered output may fail only when flushed, on a full disk for example, so status 0 needs
    // both the print and the flush to succeed. The flush stands first and runs even after a failed
    // print.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
  }
  int status;
  {
    // This block ends the lives of the console, keyboard and files before restoreTerminal runs
    // below. Each object is declared after those it is built from, so destruction in reverse order
    // is sound.
    qrb::AnsiConsole console(1, qrb::terminalCharset());
    qrb::resetColoursOnStop(1);
    qrb::TerminalKeyboard keyboard;
    qrb::SystemClock clock;
    std::unique_ptr<qrb::FileSystem> files = qrb::nativeFileSystem();
    qrb::DirCommand commands(*files);
    qrb::Platform platform{console, keyboard, clock, *files, commands};
    status = qrb::runProgram(platform, arguments);
    console.resetTerminal();
  }
  qrb::restoreTerminal();
  return status;
}
