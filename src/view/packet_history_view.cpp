#include "view/packet_history_view.h"

#include <cstdio>
#include <string>

#include "platform/record_file.h"
#include "records/packet_history.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

// The date as the log writes it (a stale copy's line names it so), and for scripts.
std::string logDate(const TakenPacket& entry) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", entry.month, entry.day, entry.year);
  return text;
}

std::string isoDate(const TakenPacket& entry) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", entry.year, entry.month, entry.day);
  return text;
}

std::string hashText(uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

const char* kindText(const TakenPacket& entry) { return entry.kind == 'I' ? "QRI" : "QRO"; }

}  // namespace

FileView viewPacketHistory(std::string_view bytes) {
  FileView view;
  const PacketHistory history =
      holdsContent(static_cast<int64_t>(bytes.size())) ? parsePacketHistory(bytes) : PacketHistory{};
  JsonValue entries = JsonValue::array();
  if (history.damaged) {
    view.error = "not a packet history this program can read (an inbound run starts it afresh)";
    view.json.set("entries", std::move(entries));
    return view;
  }
  view.summary = countText(history.entries.size(), "packet taken", "packets taken");

  TextTable table({{"#", Align::Right}, {"Node", Align::Right}, {"Kind"}, {"Taken"}, {"Hash"}});
  size_t k = 0;
  for (const TakenPacket& entry : history.entries) {
    ++k;
    table.addRow({std::to_string(k), std::to_string(entry.node), kindText(entry), logDate(entry),
                  hashText(entry.hash)});
    JsonValue row = JsonValue::object();
    row.set("entry", static_cast<int64_t>(k));
    row.set("node", entry.node);
    row.set("kind", kindText(entry));
    row.set("taken", isoDate(entry));
    row.set("hash", hashText(entry.hash));
    entries.push(std::move(row));
  }
  if (!table.empty()) view.text = table.render();
  view.json.set("entries", std::move(entries));
  return view;
}

}  // namespace qrb::view
