// The keyboard on a POSIX host: the terminal in non-canonical mode, input through poll(2).
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/stop_signals.h"

namespace qrb {
namespace {

struct SavedTerminal {
  bool saved = false;
  int fd = 0;
  termios settings{};
};
SavedTerminal gSaved;

void restoreAtExit() { restoreTerminal(); }

}  // namespace

void restoreTerminal() {
  // The destructor, the exit hook and the stop handler may each get here; clearing the flag makes
  // later calls do nothing.
  if (gSaved.saved) {
    ::tcsetattr(gSaved.fd, TCSANOW, &gSaved.settings);
    gSaved.saved = false;
  }
}

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {
  termios t{};
  if (::isatty(fd_) && ::tcgetattr(fd_, &t) == 0) {
    terminal_ = true;
    // Stored before the mode changes below, so that a stop or an exit can put the old settings
    // back.
    gSaved.fd = fd_;
    gSaved.settings = t;
    gSaved.saved = true;
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      std::atexit(restoreAtExit);
    }
    restoreTerminalOnStop();
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSANOW, &t);
  }
}

TerminalKeyboard::~TerminalKeyboard() {
  if (terminal_) restoreTerminal();
}

// False means either that the time ran out or that the input ended; only the second sets ended_,
// after which no call polls or reads again.
bool TerminalKeyboard::fill(int timeoutMs) {
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR);
  if (r < 0 || (p.revents & POLLNVAL)) {
    ended_ = true;
    return false;
  }
  if (r == 0) return false;
  char chunk[512];
  ssize_t n;
  do {
    // Input that is no terminal is taken a byte at a time, which leaves what follows unread in the
    // descriptor.
    n = ::read(fd_, chunk, terminal_ ? sizeof chunk : 1);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

}  // namespace qrb
