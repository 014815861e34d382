#include "exchange/inbound_packet.h"

#include <cstdio>

#include "exchange/packet_history.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "shell/activity_log.h"
#include "shell/run_state.h"

namespace qrb {
namespace {

std::string dateOf(const TakenPacket& entry) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", entry.month, entry.day, entry.year);
  return text;
}

}  // namespace

void refusePacket(RunState& state, std::string_view path, std::string_view name, std::string_view reason) {
  logLine(state, "Refused Inbound File: " + upperAscii(name) + " - " + std::string(reason));
  setCheckpoint(state, "ERROR:038");
  if (!state.io.files.moveAside(path, kRefusedFolderName)) {
    state.io.files.remove(path);
    logLine(state, "Deleted Inbound File: " + upperAscii(name) + " - no room for it in " + kRefusedFolderName);
  }
}

bool enterUnlessStale(RunState& state, std::string_view path, std::string_view name, char kind, int16_t node,
                      std::string_view bytes) {
  FileSystem& files = state.io.files;
  setCheckpoint(state, "ERROR:039");
  PacketHistory history = readPacketHistory(files);
  // A missing history is how every board begins: only a damaged one is worth a line.
  if (history.damaged) logLine(state, std::string("Packet History Started Afresh: ") + kPacketHistoryName + " was damaged");
  const DateTime now = state.io.clock.now();
  const int64_t today = dayNumber(now.year, now.month, now.day);
  const uint64_t hash = packetHash(bytes);

  // Entries within the kept days; a date after today was written under a wrong clock.
  std::vector<TakenPacket> kept;
  for (const TakenPacket& entry : history.entries) {
    const int64_t age = today - dayNumber(entry.year, entry.month, entry.day);
    if (age >= 0 && age <= kPacketHistoryDays) kept.push_back(entry);
  }
  const TakenPacket* last = nullptr;
  const TakenPacket* sameBytes = nullptr;
  for (const TakenPacket& entry : kept) {
    if (entry.kind != kind || entry.node != node) continue;
    last = &entry;
    if (entry.hash == hash) sameBytes = &entry;
  }
  if (sameBytes != nullptr && last != nullptr && last->hash != hash) {
    logLine(state, "Stale Inbound File: " + upperAscii(name) + " - same as the packet taken on " + dateOf(*sameBytes));
    files.remove(path);
    return false;
  }
  // The packet becomes the last one taken from that node: an equal entry before it goes.
  if (last != nullptr && last->hash == hash) kept.erase(kept.begin() + (last - kept.data()));
  TakenPacket taken;
  taken.node = node;
  taken.kind = kind;
  taken.year = now.year;
  taken.month = now.month;
  taken.day = now.day;
  taken.hash = hash;
  kept.push_back(taken);
  // Written again for every packet taken: swapped in, so that a run taking a hundred
  // packets does not wait a hundred times for the disk.
  swapInWholeFile(files, kPacketHistoryName, packetHistoryBytes(kept));
  return true;
}

}  // namespace qrb
