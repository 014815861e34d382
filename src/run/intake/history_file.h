// The packet history file QRB-DUPE.DAT as an inbound run reads and writes it.
#pragma once

namespace qrb {

struct RunState;
class KeptHistory;

// The history as this run holds it, read at the first call under the current checkpoint.
// A damaged history is started afresh with a log line. Only a regular file is read:
// anything else of its name (a FIFO, a folder, a link) is moved into BAD beside it with
// one log line, or, when BAD cannot take it, left alone and the history neither read nor
// written in this run.
KeptHistory& historyOf(RunState& state);

// When this run changed the history (and keeps one): puts it in place of the old one,
// renamed over it once it is on disk together with every file the run wrote in place
// (the league files, the news flag), and puts its name, and the flag's, on disk.
void writePacketHistory(RunState& state);

}  // namespace qrb
