// qrb-view: prints any file of QRB-IBBS as a readable table, or as JSON for scripts.
#include <iostream>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/process.h"
#include "view/run_viewer.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  qrb::keepOutputBytes();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& a : arguments) {
    if (a == "--") break;
    if (a == "--version") {
      std::cout << qrb::kVersionLine << "\n" << std::flush;
      return std::cout ? 0 : 1;
    }
  }
  return qrb::view::runViewer(arguments, std::cout, std::cerr, qrb::terminalCharset());
}
