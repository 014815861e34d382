// The packet history file QRB-DUPE.DAT as an inbound run reads and writes it.
#pragma once

#include <string>

#include "records/packet_history.h"

namespace qrb {

struct RunState;
class KeptHistory;

// The history as this run holds it, read at the first call under the current checkpoint.
// A damaged history is started afresh with a log line. Only a regular file is read:
// anything else of its name (a FIFO, a folder, a link) is moved into BAD beside it with
// one log line, or, when BAD cannot take it, left alone and the history neither read nor
// written in this run. A history of an earlier version has its entries placed on their
// boards (on a co-ordinator from QRB-NODE.DAT). Entries dated after this run's clock are
// dated now, with one log line: a clock that ran ahead must not hide a board's silence.
KeptHistory& historyOf(RunState& state);

// An entry dated as this run's clock says now, nothing else of it set.
TakenPacket entryDatedNow(RunState& state);

// The date of an entry as the log writes it, MM-DD-YYYY.
std::string logDate(const TakenPacket& entry);

// When this run changed the history (and keeps one): puts it in place of the old one,
// renamed over it once it is on disk together with every file the run wrote in place
// (the league files, the news flag), and puts its name, and the flag's, on disk.
void writePacketHistory(RunState& state);

}  // namespace qrb
