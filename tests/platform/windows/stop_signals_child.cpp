// A run that waits to be stopped, for the stop hook tests: with "hooked" it takes the
// console's keyboard and sets the stop hooks, then writes "ready" and sends the event
// named first ("ctrl-c", "ctrl-break") to its whole console.
#include <windows.h>

#include <string>

#include "platform/screen_stream.h"
#include "platform/stop_signals.h"
#include "platform/terminal_keyboard.h"
#include "platform/windows/console_handles.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const bool ctrlC = std::string(argv[1]) == "ctrl-c";
  // Ctrl-C is ignored by the test, and a child inherits that: this run takes it again.
  SetConsoleCtrlHandler(nullptr, FALSE);
  if (std::string(argv[2]) == "hooked") {
    qrb::resetColoursOnStop(1);
    static qrb::TerminalKeyboard keyboard(qrb::test::consoleStream("CONIN$"));
  }
  qrb::writeScreen(1, "ready\n");
  GenerateConsoleCtrlEvent(ctrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0);
  Sleep(20000);
  qrb::writeScreen(1, "not stopped\n");
  return 3;
}
