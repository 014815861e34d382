// qrb-bulletin: the league standings of a board as ANSI and ASCII bulletins and a web page.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/native_file_system.h"
#include "platform/process.h"
#include "view/run_bulletin.h"

int main(int argc, char** argv) {
  // A file-size limit or a web server's pipe must end in an error line and a removed
  // scratch file, not in death by signal with half a bulletin left beside its target.
  qrb::prepareProcess();
  qrb::keepOutputBytes();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::unique_ptr<qrb::FileSystem> files = qrb::nativeFileSystem();
  qrb::SystemClock clock;
  return qrb::view::runBulletin(arguments, *files, clock, std::cout, std::cerr, qrb::terminalCharset());
}
