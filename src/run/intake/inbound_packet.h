// Steps shared by the node's and the co-ordinator's taking in of a listed packet: the
// refusal of a packet into BAD, and the history that tells a stale copy.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/packet_history.h"
#include "run/state/checkpoint.h"

namespace qrb {

struct RunState;

// The folder of the inbound folder that refused packets are moved into.
inline constexpr const char* kRefusedFolderName = "BAD";

// Logs "Refused Inbound File: NAME - <reason>" and moves the packet at `path` into BAD
// under "ERROR:038", so that no later run looks at it again. When BAD cannot take it (it
// is no folder, cannot be written, its file system is read-only or full, or it holds a
// thousand packets of that name) the packet stays where it is, the log says so, and
// later runs that find it there again say nothing more of it.
void refusePacket(RunState& state, std::string_view path, std::string_view name, std::string_view reason);

// Logs "Left Inbound File: NAME - <reason>" for a packet that is left where it is,
// untouched, for a later run to look at again (one that carries no listed node's
// number). The one writer of that line.
void logPacketLeft(RunState& state, std::string_view name, std::string_view reason);

// True when the packet at `path` was taken already in this run (a node listed twice, or
// a name that two listing entries show): it is not taken again.
bool takenInThisRun(const RunState& state, std::string_view path);

// Whether the history holds the packet `name` of these bytes as taken from its board: a
// copy that a stopped run took and had not yet deleted (taken again when it is the last
// taken, else deleted as stale).
bool heldAsTaken(RunState& state, std::string_view name, char kind, const HistoryBoard& board,
                 std::string_view bytes);

// Under "ERROR:039": looks the packet up in the packet history (QRB-DUPE.DAT, read at
// the first packet of the run). A stale copy, one that a mailer delivered again (the
// same board, the same serial and the same bytes as a packet taken of that board, other
// than the last one taken of it), is deleted and logged, and false is returned. Equal
// bytes under another serial are a new packet. Otherwise the packet becomes the last one
// taken of that board and true is returned: the caller takes it, then calls packetTaken.
// `kind` is 'I' for a QRI, 'O' for a QRO. Serials of a QRI skipped since the newest
// packet of its board are logged as "Missing In Transit: SENDER - packets NNN to MMM
// never arrived", `sender` naming the board ("BBS of address"). The serials of a QRO
// tell nothing: a co-ordinator numbers the lists of all its nodes from one counter.
bool enterUnlessStale(RunState& state, std::string_view path, std::string_view name, char kind,
                      const HistoryBoard& board, std::string_view bytes, std::string_view sender);

// Notes in the history (read first under "ERROR:039" when this run has not read it yet)
// that the packet `name` with these bytes (none when it was refused unread) was refused.
// A refused packet arrived: it is no gap, and serials skipped before it are logged as
// enterUnlessStale logs them.
void noteRefused(RunState& state, std::string_view name, char kind, const HistoryBoard& board, std::string_view bytes,
                 std::string_view sender);

// Marks a packet taken: it is deleted by deleteTakenPackets.
void packetTaken(RunState& state, std::string_view path);

// At the end of a scan that changed the history: writes it whole (under "ERROR:039"),
// then deletes the packets taken (under `deleteCode`). A run stopped before the
// history is written leaves its packets to be taken again; one stopped after finds them
// equal to the last ones taken from their nodes, which are taken again and change
// nothing. The history is written once a run, not once a packet, as a co-ordinator may
// take thousands.
void deleteTakenPackets(RunState& state, Checkpoint deleteCode);

}  // namespace qrb
