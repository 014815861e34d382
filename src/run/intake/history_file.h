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

// Writes the history whole in place of the old one, when this run changed it.
void writePacketHistory(RunState& state);

}  // namespace qrb
