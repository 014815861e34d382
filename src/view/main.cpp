// qrb-view: prints any file of QRB-IBBS as a readable table, or as JSON for scripts.
#include <iostream>
#include <string>
#include <vector>

#include "view/run_viewer.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return qrb::view::runViewer(arguments, std::cout, std::cerr);
}
