// What a run that SIGINT or SIGTERM stops gives back to the terminal before it ends.
#pragma once

namespace qrb {

// Hooks SIGINT and SIGTERM (once; a signal the process was started with ignored stays
// ignored): the handler puts back the settings the keyboard took (restoreTerminal),
// writes ESC[0m to the screen given to resetColoursOnStop, and then ends the process by
// the same signal, as it would have ended without the hook.
void restoreTerminalOnStop();

// Makes `screenFd` the descriptor that gets ESC[0m when a signal stops the run (-1 for
// none), and hooks the signals.
void resetColoursOnStop(int screenFd);

}  // namespace qrb
