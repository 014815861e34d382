// Test support for the viewer: runs it in-process and checks what it writes.
#pragma once

#include <string>
#include <vector>

namespace qrb::test {

struct ViewerRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the viewer in-process with these arguments.
ViewerRun runViewerWith(const std::vector<std::string>& arguments);

// True when the text is well-formed UTF-8 and holds no control character but '\n'.
bool cleanUtf8(const std::string& text);

}  // namespace qrb::test
