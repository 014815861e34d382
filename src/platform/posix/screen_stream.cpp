// The screen's stream on a POSIX host: a terminal obeys escape sequences as it is.
#include "platform/screen_stream.h"

#include <unistd.h>

#include <cerrno>

namespace qrb {

void enableEscapes(int) {}

void restoreEscapes(int) {}

// Only write(2), so that the stop handler may call it.
void writeScreen(int stream, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(stream, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace qrb
