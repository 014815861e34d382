#include "run/intake/inbound_packet.h"

#include <algorithm>
#include <cstdio>

#include "records/packet_history.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {
namespace {

std::string dateOf(const TakenPacket& entry) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", entry.month, entry.day, entry.year);
  return text;
}

// The history as this run holds it: read once, without the entries too old to keep (a
// date after today was written under a wrong clock and goes too).
std::vector<TakenPacket>& historyOf(RunState& state, int64_t today) {
  if (!state.packetHistory) {
    PacketHistory history = readPacketHistory(state.io.files);
    // A missing history is how every board begins: only a damaged one is worth a line.
    if (history.damaged) {
      logLine(state, std::string("Packet History Started Afresh: ") + kPacketHistoryName + " was damaged");
    }
    std::vector<TakenPacket> kept;
    for (const TakenPacket& entry : history.entries) {
      const int64_t age = today - dayNumber(entry.year, entry.month, entry.day);
      if (age >= 0 && age <= kPacketHistoryDays) kept.push_back(entry);
    }
    state.packetHistory = std::move(kept);
  }
  return *state.packetHistory;
}

}  // namespace

void refusePacket(RunState& state, std::string_view path, std::string_view name, std::string_view reason) {
  logLine(state, "Refused Inbound File: " + upperAscii(name) + " - " + std::string(reason));
  setCheckpoint(state, Checkpoint::PacketRefused);
  // A BAD that cannot take it (no folder, no access, full) leaves it where it is: the
  // run goes on, and the sysop finds it beside the inbound packets.
  if (!state.io.files.moveAside(path, kRefusedFolderName)) {
    logLine(state, "Kept Inbound File: " + upperAscii(name) + " - " + kRefusedFolderName + " cannot take it");
  }
}

void logPacketLeft(RunState& state, std::string_view name, std::string_view reason) {
  logLine(state, "Left Inbound File: " + upperAscii(name) + " - " + std::string(reason));
}

bool takenInThisRun(const RunState& state, std::string_view path) {
  return std::find(state.takenPackets.begin(), state.takenPackets.end(), path) != state.takenPackets.end();
}

bool enterUnlessStale(RunState& state, std::string_view path, std::string_view name, char kind, int16_t node,
                      std::string_view bytes) {
  setCheckpoint(state, Checkpoint::PacketHistory);
  const DateTime now = state.io.clock.now();
  std::vector<TakenPacket>& kept = historyOf(state, dayNumber(now.year, now.month, now.day));
  const uint64_t hash = packetHash(bytes);

  size_t last = kept.size();
  size_t sameBytes = kept.size();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].kind != kind || kept[i].node != node) continue;
    last = i;
    if (kept[i].hash == hash) sameBytes = i;
  }
  if (sameBytes != kept.size() && kept[last].hash != hash) {
    logLine(state, "Stale Inbound File: " + upperAscii(name) + " - same as the packet taken on " +
                       dateOf(kept[sameBytes]));
    state.io.files.remove(path);
    return false;
  }
  // The packet becomes the last one taken from that node: an equal entry before it goes.
  if (last != kept.size() && kept[last].hash == hash) kept.erase(kept.begin() + static_cast<ptrdiff_t>(last));
  TakenPacket taken;
  taken.node = node;
  taken.kind = kind;
  taken.year = now.year;
  taken.month = now.month;
  taken.day = now.day;
  taken.hash = hash;
  kept.push_back(taken);
  return true;
}

void packetTaken(RunState& state, std::string_view path) { state.takenPackets.emplace_back(path); }

void writePacketHistory(RunState& state) {
  FileSystem& files = state.io.files;
  std::string scratch;
  // The scratch file stays open, its lock held, until it has its name.
  RecordFile file(files, createScratchFor(files, kPacketHistoryName, scratch), 1);
  file.writeBytes(0, packetHistoryBytes(state.packetHistory.value_or(std::vector<TakenPacket>{})));
  files.setPermissions(file.handle(), Reach::Owner, kPacketHistoryName);
  // The commit point of the intake: the new history, and the league files and news flag
  // the packets went into, are on disk in one batch before the history names them as
  // taken (which makes an older copy stale) and before any of them is deleted.
  syncWithWrittenInPlace(state, {scratch});
  files.rename(scratch, kPacketHistoryName);
  file.close();
  files.syncNames("");
  if (state.settings.coordinator) files.syncNames(state.settings.gameDirectory);
}

void deleteTakenPackets(RunState& state, Checkpoint deleteCode) {
  if (state.takenPackets.empty()) return;
  setCheckpoint(state, Checkpoint::PacketHistory);
  writePacketHistory(state);
  setCheckpoint(state, deleteCode);
  for (const std::string& path : state.takenPackets) state.io.files.remove(path);
  state.takenPackets.clear();
}

}  // namespace qrb
