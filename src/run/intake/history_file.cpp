#include "run/intake/history_file.h"


#include "platform/date_text.h"
#include "platform/dos_path.h"
#include "platform/read_only_file.h"
#include "platform/record_file.h"
#include "platform/replacing_file.h"
#include "records/history_boards.h"
#include "records/kept_history.h"
#include "records/league_records.h"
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

// The largest node list read to place an old history's entries: 400,000 boards.
constexpr size_t kMostNodeListBytes = size_t{16} << 20;

// Places the entries of an earlier version on their boards: a co-ordinator's by its node
// list (read as it stands, never created), a node's on the node itself.
void placeOldEntries(RunState& state, PacketHistory& history) {
  if (history.version >= kPacketHistoryVersion || history.entries.empty()) return;
  std::optional<std::string> nodeList;
  if (state.settings.coordinator) nodeList = readWholeFile(state.io.files, kNodeListName, kMostNodeListBytes);
  placeOnBoards(history, nodeList.value_or(""), configuredBoard(state.config));
}

}  // namespace

std::string logDate(const TakenPacket& entry) { return logDateText(entry.year, entry.month, entry.day); }

TakenPacket entryDatedNow(RunState& state) {
  const DateTime now = state.io.clock.now();
  TakenPacket entry;
  entry.year = static_cast<int16_t>(now.year);
  entry.month = static_cast<uint8_t>(now.month);
  entry.day = static_cast<uint8_t>(now.day);
  entry.hour = static_cast<uint8_t>(now.hour);
  entry.minute = static_cast<uint8_t>(now.minute);
  return entry;
}

KeptHistory& historyOf(RunState& state) {
  if (!state.packetHistory) {
    PacketHistory history = readHistoryFile(state);
    // A missing history is how every board begins: only a damaged one is worth a line.
    if (history.damaged) {
      logLine(state, std::string("Packet History Started Afresh: ") + kPacketHistoryName + " was damaged");
    }
    placeOldEntries(state, history);
    state.packetHistory.emplace(history.entries);
    const TakenPacket now = entryDatedNow(state);
    if (const size_t redated = state.packetHistory->dateNoLaterThan(now)) {
      logLine(state, std::string("Packet History Redated: ") + std::to_string(redated) +
                         (redated == 1 ? " entry" : " entries") + " dated after this host's clock, now dated " +
                         logDate(now));
    }
  }
  return *state.packetHistory;
}

void writePacketHistory(RunState& state) {
  if (!state.packetHistory || !state.packetHistory->changed() || state.packetHistoryIgnored) return;
  // The commit point of the intake: the new history, and the league files and news flag
  // the packets went into, are on disk in one batch before the history names them as
  // taken (which makes an older copy stale) and before any of them is deleted.
  ReplacingFile history(state.io.files, kPacketHistoryName, Reach::Owner);
  history.file().writeBytes(0, state.packetHistory->fileBytes());
  commitWithWrittenInPlace(state, history, "");
  if (state.settings.coordinator) state.io.files.syncNames(state.settings.gameDirectory);
}

}  // namespace qrb
