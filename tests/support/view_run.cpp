/*
 * Runs the viewer on two string streams, with no new process, and hands back its status and both
 * texts. A separate byte-by-byte check tells whether such text is UTF-8.
 */
#include "support/view_run.h"

#include <sstream>

#include "view/run_viewer.h"

namespace qrb::test {

ViewerRun runViewerWith(const std::vector<std::string>& arguments, Charset charset) {
  std::ostringstream out;
  std::ostringstream err;
  ViewerRun run;
  run.status = view::runViewer(arguments, out, err, charset);
  run.out = out.str();
  run.err = err.str();
  return run;
}

bool cleanUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
      ++i;
      continue;
    }
    // The lead byte's high bits give the length: 0xC3 gives 2, 0xE2 gives 3. A stray continuation
    // byte such as 0x82 gives 0 and fails.
    size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace qrb::test
