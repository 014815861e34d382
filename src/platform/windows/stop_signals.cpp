// The stop events on Windows: Ctrl-C, Ctrl-Break and the console's closing give the console back, then end the run.
#include "platform/stop_signals.h"

#include <windows.h>

#include <atomic>

#include "platform/ansi_console.h"
#include "platform/screen_stream.h"
#include "platform/terminal_keyboard.h"

namespace qrb {
namespace {

std::atomic<int> gScreenFd{-1};

// Windows calls the handler on a thread of its own. It gives the console its input mode
// and colours back (and its output mode) and then declines the event, so that the system's own handler ends
// the process as it would have ended without this one (Ctrl-C and Ctrl-Break with
// STATUS_CONTROL_C_EXIT). Ctrl-C that the process was started to ignore never comes.
BOOL WINAPI onStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  restoreTerminal();
  const int fd = gScreenFd.load();
  if (fd >= 0) {
    writeScreen(fd, kResetColours);
    restoreEscapes(fd);
  }
  return FALSE;
}

}  // namespace

void restoreTerminalOnStop() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  SetConsoleCtrlHandler(onStop, TRUE);
}

void resetColoursOnStop(int screenFd) {
  gScreenFd = screenFd;
  restoreTerminalOnStop();
}

}  // namespace qrb
