/*
 * Turns the parsed packet history into one table row and one JSON object per entry, after a
 * damaged history has been turned away with an error and an empty entry list. The format version
 * decides which columns can be filled: two flags, timed and boards, steer every later choice
 * between a value and a gap. Gaps are a dash or a shorter board text in the table and null in the
 * JSON, so scripts find the same keys whatever the version; only the count of a missing entry is a
 * key that comes and goes.
 */
#include "view/packet_history_view.h"

#include <cstdio>
#include <string>

#include "platform/date_text.h"
#include "platform/record_file.h"
#include "records/packet_history.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

// The date as the log writes it (a stale copy's line names it so), and for scripts.
std::string logDate(const TakenPacket& entry) { return logDateText(entry.year, entry.month, entry.day); }
std::string isoDate(const TakenPacket& entry) { return isoDateText(entry.year, entry.month, entry.day); }
std::string timeText(const TakenPacket& entry) { return hourMinuteText(entry.hour, entry.minute); }

// Gives 16 digits, padded with zeros, so the column lines up: 255 becomes 00000000000000ff. The
// buffer of 24 holds them and the closing null.
std::string hashText(uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Any kind other than 'I' shows as QRO.
const char* kindText(const TakenPacket& entry) { return entry.kind == 'I' ? "QRI" : "QRO"; }

// An event code that matches none of the three named here shows as taken.
const char* eventName(const TakenPacket& entry) {
  if (entry.event == kEntryStale) return "stale";
  if (entry.event == kEntryMissing) return "missing";
  return entry.event == kEntryRefused ? "refused" : "taken";
}

// The event as the table shows it: how many serials a missing entry counts, and "late"
// for a packet that arrived after a later one.
std::string eventText(const TakenPacket& entry) {
  // The count has two meanings: for a missing entry it is a number of serials, so 3 gives "missing
  // 3"; for the others any value but 0 marks a late packet, as in "taken late".
  if (entry.event == kEntryMissing) return "missing " + std::to_string(entry.count);
  return entry.count == 0 ? eventName(entry) : std::string(eventName(entry)) + " late";
}

// A damagedEntry of 0 means the fault is put on no single entry but on the file as a whole.
std::string damageText(const PacketHistory& history) {
  const std::string where = history.damagedEntry > 0
                                ? "entry " + std::to_string(history.damagedEntry) + " is not a valid entry"
                                : "not a packet history this program can read";
  return where + " (an inbound run starts the history afresh)";
}

}  // namespace

FileView viewPacketHistory(std::string_view bytes) {
  FileView view;
  // Bytes that holdsContent turns down do not reach the parser; a default history stands in for
  // them.
  const PacketHistory history =
      holdsContent(static_cast<int64_t>(bytes.size())) ? parsePacketHistory(bytes) : PacketHistory{};
  JsonValue entries = JsonValue::array();
  if (history.damaged) {
    view.error = damageText(history);
    view.json.set("entries", std::move(entries));
    return view;
  }
  // A version 1 file kept neither serials nor times, versions before 4 no boards (zone
  // and net); the next inbound run rewrites them.
  const bool timed = history.version >= 2;
  const bool boards = history.version >= kPacketHistoryVersion;
  view.summary = countText(history.entries.size(), "entry", "entries");
  if (!timed) view.summary += ", version 1 (no serials or times; the next inbound run writes version 4)";
  if (timed && !boards) {
    view.summary += ", version " + std::to_string(history.version) +
                    " (node numbers without zone and net; the next inbound run writes version 4)";
  }

  TextTable table({{"#", Align::Right}, {boards ? "Board" : "Node", Align::Right}, {"Kind"}, {"Serial"}, {"Event"},
                   {"Date"}, {"Time"}, {"Hash"}});
  size_t k = 0;
  for (const TakenPacket& entry : history.entries) {
    ++k;
    const std::string serial = timed ? shownText(entry.serialText()) : std::string();
    const std::string board = boards ? std::to_string(entry.zone) + ":" + std::to_string(entry.net) + "/" +
                                           std::to_string(entry.node)
                                     : std::to_string(entry.node);
    table.addRow({std::to_string(k), board, kindText(entry), timed ? serial : "-",
                  eventText(entry), logDate(entry), timed ? timeText(entry) : "-", hashText(entry.hash)});
    JsonValue row = JsonValue::object();
    row.set("entry", static_cast<int64_t>(k));
    row.set("zone", boards ? JsonValue(int{entry.zone}) : JsonValue());
    row.set("net", boards ? JsonValue(int{entry.net}) : JsonValue());
    row.set("node", entry.node);
    row.set("kind", kindText(entry));
    row.set("serial", timed ? JsonValue(serial) : JsonValue());
    row.set("event", eventName(entry));
    // Without the test on the event, a missing entry with a count of 3 would pass for late.
    row.set("late", entry.event != kEntryMissing && entry.count != 0);
    if (entry.event == kEntryMissing) row.set("missing", static_cast<int64_t>(entry.count));
    row.set("date", isoDate(entry));
    row.set("time", timed ? JsonValue(timeText(entry)) : JsonValue());
    row.set("hash", hashText(entry.hash));
    entries.push(std::move(row));
  }
  if (!table.empty()) view.text = table.render();
  view.json.set("version", history.version);
  view.json.set("entries", std::move(entries));
  return view;
}

}  // namespace qrb::view
