// A program started without standard streams, for the process tests: its exit status
// tells which of the streams 0 to 2 had no handle before prepareProcess (bits 3 to 5)
// and which still have none after it (bits 0 to 2).
#include <io.h>

#include "platform/process.h"

namespace {

int missingStreams() {
  int mask = 0;
  for (int stream = 0; stream <= 2; ++stream) {
    if (_get_osfhandle(stream) < 0) mask |= 1 << stream;
  }
  return mask;
}

}  // namespace

int main() {
  const int before = missingStreams();
  qrb::prepareProcess();
  return before << 3 | missingStreams();
}
