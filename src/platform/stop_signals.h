// What a run that a stop signal (SIGINT, SIGTERM; on Windows Ctrl-C, Ctrl-Break and the
// console's closing) ends gives back to the terminal before it ends.
#pragma once

namespace qrb {

// Hooks SIGINT and SIGTERM (once; a signal the process was started with ignored stays
// ignored): the handler puts back the settings the keyboard took (restoreTerminal),
// writes ESC[0m to the screen given to resetColoursOnStop, and then ends the process by
// the same signal, as it would have ended without the hook. On Windows the console's
// control handler does the same for Ctrl-C, Ctrl-Break, the closing of the console, log
// off and shut down, and then leaves the event to the system, which ends the process
// with the status it would have had without the hook.
void restoreTerminalOnStop();

// Makes `screenFd` the descriptor that gets ESC[0m when a signal stops the run (-1 for
// none), and hooks the signals.
void resetColoursOnStop(int screenFd);

}  // namespace qrb
