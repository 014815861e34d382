// Test support for the viewer: runs it in-process and checks what it writes.
#pragma once

#include <string>
#include <vector>

#include "platform/charset.h"

namespace qrb::test {

struct ViewerRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the viewer in-process with these arguments, for a terminal of the given set.
ViewerRun runViewerWith(const std::vector<std::string>& arguments, Charset charset = Charset::Utf8);

// True when the text is well-formed UTF-8 and holds no control character but '\n'.
bool cleanUtf8(const std::string& text);

}  // namespace qrb::test
