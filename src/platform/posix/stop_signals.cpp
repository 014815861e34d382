// The stop signals on a POSIX host: SIGINT and SIGTERM give the terminal back, then end the run.
#include "platform/stop_signals.h"

#include <signal.h>

#include <cerrno>

#include "platform/ansi_console.h"
#include "platform/screen_stream.h"
#include "platform/terminal_keyboard.h"

namespace qrb {
namespace {

volatile sig_atomic_t gScreenFd = -1;

// Only async-signal-safe calls: tcsetattr (in restoreTerminal), write (in writeScreen),
// signal, raise.
void onStop(int sig) {
  const int savedErrno = errno;
  restoreTerminal();
  const int fd = gScreenFd;
  if (fd >= 0) writeScreen(fd, kResetColours);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = savedErrno;
}

void hook(int sig) {
  struct sigaction now {};
  if (::sigaction(sig, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  struct sigaction stop {};
  stop.sa_handler = onStop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  ::sigaction(sig, &stop, nullptr);
}

}  // namespace

void restoreTerminalOnStop() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  hook(SIGINT);
  hook(SIGTERM);
}

void resetColoursOnStop(int screenFd) {
  gScreenFd = screenFd;
  restoreTerminalOnStop();
}

}  // namespace qrb
