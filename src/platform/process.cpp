/*
 * Sets up signals and standard streams, and makes tags from one generator seeded on first use.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace qrb {

void prepareProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, so going up from 0 it normally lands on fd itself.
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

int ownProcessId() { return static_cast<int>(::getpid()); }

std::string randomTag() {
  static std::random_device device;
  static std::mt19937_64 bits(static_cast<uint64_t>(device()) << 32 ^ device());
  char text[9];
  // The mask keeps 32 bits, so eight digits and the NUL fit; 0x2A gives 0000002a.
  std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(bits() & 0xFFFFFFFFu));
  return text;
}

}  // namespace qrb
