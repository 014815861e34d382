/*
 * Ends a run on SIGINT or SIGTERM with its terminal put back: the handler undoes the keyboard's
 * settings, resets the colours, then raises the signal again under its default action.
 */
#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ansi_console.h"
#include "platform/terminal_keyboard.h"

namespace qrb {
namespace {

volatile sig_atomic_t gScreenFd = -1;

// Only async-signal-safe calls: tcsetattr (in restoreTerminal), write, signal, raise.
void onStop(int sig) {
  const int savedErrno = errno;
  restoreTerminal();
  const int fd = gScreenFd;
  if (fd >= 0) {
    const char* bytes = kResetColours;
    size_t left = sizeof kResetColours - 1;
    while (left > 0) {
      ssize_t n = ::write(fd, bytes, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes += n;
      left -= static_cast<size_t>(n);
    }
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  // The signal is blocked while its own handler runs, so the raised copy takes effect only after
  // this return.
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
  // Set before the signals are hooked, so a handler installed here already finds the descriptor.
  gScreenFd = screenFd;
  restoreTerminalOnStop();
}

}  // namespace qrb
