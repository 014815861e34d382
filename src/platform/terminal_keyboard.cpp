/*
 * Turns the bytes of a descriptor into keys and lines. A single buffer feeds both: fill adds what
 * read gives, poll takes one key and readLine takes bytes up to the line's end. On a terminal the
 * constructor saves the settings before changing them, and one shared record lets the destructor,
 * exit or a stop signal put them back, whichever comes first.
 */
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

void sleepMs(long ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted sleep leaves the time remaining in ts, so the next turn sleeps only that.
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

void restoreTerminal() {
  if (gSaved.saved) {
    ::tcsetattr(gSaved.fd, TCSANOW, &gSaved.settings);
    gSaved.saved = false;
  }
}

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {
  termios t{};
  if (::isatty(fd_) && ::tcgetattr(fd_, &t) == 0) {
    terminal_ = true;
    gSaved.fd = fd_;
    gSaved.settings = t;
    gSaved.saved = true;
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      std::atexit(restoreAtExit);
    }
    // The exit and signal hooks are in place before the mode changes, so a stop in between finds
    // settings to restore.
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
    // Off a terminal a single byte is taken, which leaves the input after the current line unread
    // in the descriptor.
    n = ::read(fd_, chunk, terminal_ ? sizeof chunk : 1);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::string TerminalKeyboard::poll() {
  if (buffer_.empty()) fill(0);
  if (buffer_.empty()) return "";
  // A cursor or function key arrives as ESC [ x; DOS gives such keys as NUL + scan code.
  if (terminal_ && buffer_.size() >= 3 && buffer_[0] == '\x1b' && buffer_[1] == '[') {
    // ESC [ A becomes the two bytes NUL and A; with fewer than three bytes buffered, ESC goes out
    // as a key by itself.
    std::string key{'\0', buffer_[2]};
    buffer_.erase(0, 3);
    return key;
  }
  std::string key(1, buffer_[0]);
  buffer_.erase(0, 1);
  return key;
}

std::string TerminalKeyboard::readLine(Console& echo) {
  echo.flush();  // the prompt and the cursor position, before the wait
  std::string line;
  for (;;) {
    if (buffer_.empty() && !fill(-1)) break;  // end of input ends the line
    char c = buffer_[0];
    buffer_.erase(0, 1);
    if (c == '\n' || (terminal_ && c == '\r')) break;
    if (terminal_ && (c == '\x7f' || c == '\b')) {
      if (!line.empty()) {
        line.pop_back();
        echo.eraseLeft();
        echo.flush();
      }
      continue;
    }
    if (terminal_ && static_cast<unsigned char>(c) < 0x20) continue;
    line += c;
    if (terminal_) {
      echo.write(std::string_view(&c, 1));
      echo.flush();
    }
  }
  if (!terminal_) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    echo.write(line);
  }
  echo.endLine();
  return line;
}

void TerminalKeyboard::waitSecondOrKey() {
  if (!buffer_.empty()) {
    poll();
    return;
  }
  auto start = std::chrono::steady_clock::now();
  if (fill(1000)) {
    poll();
    return;
  }
  // No key came, or input has ended: the full second still passes, as a scheduler expects.
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // After a timeout little or nothing is left to sleep; at end of input fill returns at once and
  // nearly all 1000 ms remain.
  sleepMs(1000 - spent);
}

}  // namespace qrb
