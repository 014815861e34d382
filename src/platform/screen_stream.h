// The standard stream the screen goes to: bytes written whole, escape sequences obeyed.
#pragma once

#include <string_view>

namespace qrb {

// Makes the stream numbered `stream` (1 standard output, 2 standard error) obey the
// ANSI escape sequences the console writes. A POSIX terminal always does; a Windows
// console is switched into its virtual terminal mode. A stream that is no console is
// left as it is.
void enableEscapes(int stream);

// Gives the stream back the mode enableEscapes found on it: a Windows console leaves the
// virtual terminal mode again when the program had to switch it on, so the command
// prompt after the run is as it was. Nothing where enableEscapes changed nothing. Safe to
// call from a stop handler.
void restoreEscapes(int stream);

// Writes all of the bytes to the stream; a terminal that is gone takes nothing more, and
// the screen is not part of the record. Safe to call from a stop handler.
void writeScreen(int stream, std::string_view bytes);

}  // namespace qrb
