#include "run/intake/history_file.h"

#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "records/kept_history.h"
#include "records/packet_history.h"
#include "run/intake/inbound_packet.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {
namespace {

// The history's entry in the current folder, matched without regard to case (its own
// spelling first), when it is there.
std::optional<DirEntry> historyEntry(FileSystem& files) {
  std::optional<std::vector<DirEntry>> entries = files.listNames(".");
  if (!entries) return std::nullopt;
  std::optional<DirEntry> match;
  for (const DirEntry& entry : *entries) {
    if (entry.name == kPacketHistoryName) return entry;
    if (!match && equalsIgnoreCase(entry.name, kPacketHistoryName)) match = entry;
  }
  return match;
}

// The history of the board; a name held by something else is moved aside or ignored.
PacketHistory readHistoryFile(RunState& state) {
  FileSystem& files = state.io.files;
  PacketHistory history = readPacketHistory(files);
  if (history.found) return history;
  // Not there as written: no history yet, one of fewer than 2 bytes, one written in
  // another case, or something that is no regular file.
  std::optional<DirEntry> entry = historyEntry(files);
  if (!entry) return history;
  if (entry->regular) return entry->name == kPacketHistoryName ? history : readPacketHistory(files, entry->name);
  if (std::optional<std::string> aside = files.moveAside(entry->name, kRefusedFolderName)) {
    logLine(state, std::string("Packet History Moved Aside: ") + kPacketHistoryName + " was no regular file, now " +
                       *aside);
  } else {
    logLine(state, std::string("Packet History Not Kept: ") + kPacketHistoryName + " is no regular file and " +
                       kRefusedFolderName + " cannot take it");
    state.packetHistoryIgnored = true;
  }
  return history;
}

}  // namespace

KeptHistory& historyOf(RunState& state) {
  if (!state.packetHistory) {
    PacketHistory history = readHistoryFile(state);
    // A missing history is how every board begins: only a damaged one is worth a line.
    if (history.damaged) {
      logLine(state, std::string("Packet History Started Afresh: ") + kPacketHistoryName + " was damaged");
    }
    state.packetHistory.emplace(history.entries);
  }
  return *state.packetHistory;
}

void writePacketHistory(RunState& state) {
  if (!state.packetHistory || !state.packetHistory->changed() || state.packetHistoryIgnored) return;
  FileSystem& files = state.io.files;
  std::string scratch;
  // The scratch file stays open, its lock held, until it has its name.
  RecordFile file(files, createScratchFor(files, kPacketHistoryName, scratch), 1);
  file.writeBytes(0, state.packetHistory->fileBytes());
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

}  // namespace qrb
