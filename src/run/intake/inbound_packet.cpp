#include "run/intake/inbound_packet.h"

#include <algorithm>

#include "records/kept_history.h"
#include "records/packet_history.h"
#include "records/serial_arrival.h"
#include "records/serial_rule.h"
#include "run/intake/history_file.h"
#include "run/intake/left_files.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {
namespace {

// The history's entry for a packet of this run.
TakenPacket entryFor(RunState& state, std::string_view name, char kind, const HistoryBoard& board, char event,
                     uint64_t hash) {
  TakenPacket entry = entryDatedNow(state);
  entry.setBoard(board);
  entry.kind = kind;
  entry.event = event;
  entry.setSerial(historySerial(name));
  entry.hash = hash;
  return entry;
}

// The place of the newest packet taken in `kept`, or its size when there is none.
size_t newestTaken(const std::vector<TakenPacket>& kept) {
  for (size_t i = kept.size(); i-- > 0;) {
    if (kept[i].event == kEntryTaken) return i;
  }
  return kept.size();
}

bool samePacket(const TakenPacket& a, const TakenPacket& b) {
  return a.event == kEntryTaken && a.serial == b.serial && a.hash == b.hash;
}

// Notes what the arrival of `packet` from `sender` tells of the packets before it, logs the
// serials that never arrived, and marks a packet that arrived late.
void noteSerial(RunState& state, KeptHistory& history, TakenPacket& packet, std::string_view sender) {
  // A co-ordinator numbers the lists of all its nodes from one counter: the serials
  // between two lists of one node were sent to the others, not lost.
  if (packet.kind == 'O') return;
  const SerialArrival arrival = noteArrival(history, packet);
  packet.count = arrival.late ? 1 : 0;
  if (!arrival.missing) return;
  logLine(state, "Missing In Transit: " + std::string(sender) + " - packets " + serialText(arrival.missing->first) +
                     " to " + serialText(arrival.missing->last) + " never arrived");
}

}  // namespace

void refusePacket(RunState& state, std::string_view path, std::string_view name, std::string_view reason) {
  // A packet that an earlier run refused and had to leave was logged by that run.
  const bool logged = leftBefore(state, name);
  if (!logged) logLine(state, "Refused Inbound File: " + upperAscii(name) + " - " + std::string(reason));
  setCheckpoint(state, Checkpoint::PacketRefused);
  // A BAD that cannot take it (no folder, no access, full) leaves it where it is: the
  // run goes on, and the sysop finds it beside the inbound packets.
  if (!state.io.files.moveAside(path, kRefusedFolderName)) {
    if (!logged) logLine(state, "Kept Inbound File: " + upperAscii(name) + " - " + kRefusedFolderName + " cannot take it");
    noteLeft(state, name);
  }
}

void logPacketLeft(RunState& state, std::string_view name, std::string_view reason) {
  logLine(state, "Left Inbound File: " + upperAscii(name) + " - " + std::string(reason));
}

bool takenInThisRun(const RunState& state, std::string_view path) {
  return state.takenPackets.contains(path);
}

bool heldAsTaken(RunState& state, std::string_view name, char kind, const HistoryBoard& board,
                 std::string_view bytes) {
  setCheckpoint(state, Checkpoint::PacketHistory);
  const TakenPacket packet = entryFor(state, name, kind, board, kEntryTaken, packetHash(bytes));
  const std::vector<TakenPacket>& kept = historyOf(state).of(kind, board);
  return std::any_of(kept.begin(), kept.end(), [&](const TakenPacket& entry) { return samePacket(entry, packet); });
}

bool enterUnlessStale(RunState& state, std::string_view path, std::string_view name, char kind,
                      const HistoryBoard& board, std::string_view bytes, std::string_view sender) {
  setCheckpoint(state, Checkpoint::PacketHistory);
  KeptHistory& history = historyOf(state);
  TakenPacket packet = entryFor(state, name, kind, board, kEntryTaken, packetHash(bytes));
  const std::vector<TakenPacket>& kept = history.of(kind, board);
  const size_t last = newestTaken(kept);
  const bool sameAsLast = last != kept.size() && samePacket(kept[last], packet);
  if (!sameAsLast) {
    for (const TakenPacket& entry : kept) {
      if (!samePacket(entry, packet)) continue;
      logLine(state, "Stale Inbound File: " + upperAscii(name) + " - same as the packet taken on " + logDate(entry));
      state.io.files.remove(path);
      TakenPacket stale = packet;
      stale.event = kEntryStale;
      history.add(stale);
      return false;
    }
  }
  // The packet becomes the last one taken of that board: the same one before it goes,
  // and it tells nothing new of the packets before it.
  if (sameAsLast) {
    packet.count = kept[last].count;
    history.removeAt(kind, board, last);
  } else {
    noteSerial(state, history, packet, sender);
  }
  history.add(packet);
  return true;
}

void noteRefused(RunState& state, std::string_view name, char kind, const HistoryBoard& board, std::string_view bytes,
                 std::string_view sender) {
  // The code stays as it is when the history was read already: no file is touched.
  if (!state.packetHistory) setCheckpoint(state, Checkpoint::PacketHistory);
  const uint64_t hash = bytes.empty() ? 0 : packetHash(bytes);
  KeptHistory& history = historyOf(state);
  TakenPacket refused = entryFor(state, name, kind, board, kEntryRefused, hash);
  // A packet that BAD could not take is refused again by every run: it is noted once.
  for (const TakenPacket& entry : history.of(kind, board)) {
    if (entry.event == kEntryRefused && entry.serial == refused.serial && entry.hash == hash) return;
  }
  noteSerial(state, history, refused, sender);
  history.add(refused);
}

void packetTaken(RunState& state, std::string_view path) { state.takenPackets.add(path); }

void deleteTakenPackets(RunState& state, Checkpoint deleteCode) {
  if (state.takenPackets.empty() && !(state.packetHistory && state.packetHistory->changed())) return;
  setCheckpoint(state, Checkpoint::PacketHistory);
  writePacketHistory(state);
  setCheckpoint(state, deleteCode);
  for (const std::string& path : state.takenPackets) state.io.files.remove(path);
  state.takenPackets.clear();
}

}  // namespace qrb
