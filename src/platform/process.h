// The process a run is: how it meets signals and closed standard streams, and its id.
#pragma once

#include <string>

namespace qrb {

// Prepares the process before anything else runs:
// - SIGPIPE and SIGXFSZ are ignored, so a write to a closed pipe or beyond a file size
//   limit fails with an error that the failure handler reports, instead of killing the
//   program without a word;
// - standard input, output and error that are closed are opened on /dev/null, so no file
//   the run opens later can take their numbers and receive the screen's bytes.
void prepareProcess();

// Standard output and error carry the program's bytes exactly as written, as on Linux.
// Windows' C library would write them in text mode, every LF as CR LF: a bulletin's
// CR LF lines would reach the BBS as CR CR LF, and a JSON view or help text piped to a
// file would differ from the Linux build's. POSIX has no text mode: nothing to do.
void keepOutputBytes();

// Ends this process at once, as kill -9 or a power cut would stop it: no destructor,
// no buffered output, no exit handler runs. POSIX: SIGKILL; Windows: TerminateProcess
// with status 137 (128 + 9, the status a shell shows for a process killed so).
[[noreturn]] void killOwnProcess();

// The id of this process.
int ownProcessId();
// Eight random lower-case hex digits, new on every call.
std::string randomTag();

}  // namespace qrb
