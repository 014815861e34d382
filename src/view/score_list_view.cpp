/*
 * Cuts the bytes of a score list into records of fixed length and puts each one into a text table
 * and a JSON array in the same pass, so that both number the records alike from 1. What the name
 * tells about a packet goes in front of the record count in the summary.
 */
#include "view/score_list_view.h"

#include "view/shown_text.h"

namespace qrb::view {

TextTable scoreTable(const char* numberHeader) {
  return TextTable({{numberHeader, Align::Right},
                    {"Lead text"},
                    {"BBS name"},
                    {"Player name"},
                    {"Score", Align::Right}});
}

void addScoreRow(TextTable& table, size_t number, const ScoreRecord& r) {
  table.addRow({std::to_string(number), shownText(r.leadText), shownText(r.bbsName), shownText(r.playerName),
                std::to_string(r.score)});
}

JsonValue scoreJson(size_t number, const ScoreRecord& r) {
  JsonValue v = JsonValue::object();
  v.set("record", static_cast<int64_t>(number));
  v.set("leadText", shownText(r.leadText));
  v.set("bbsName", shownText(r.bbsName));
  v.set("playerName", shownText(r.playerName));
  v.set("score", static_cast<int64_t>(r.score));
  return v;
}

FileView viewScoreList(FileKind kind, std::string_view name, std::string_view bytes) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), kScoreRecordLength);

  PacketName packet;
  // The name decides this, not `kind`: node and serial appear only when the base name parses as a
  // packet name, giving a summary such as "node 3, serial 007, 11 records".
  if (parsePacketName(baseName(name), packet)) {
    view.summary = "node " + std::to_string(packet.node) + ", serial " + packet.serial + ", ";
    JsonValue p = JsonValue::object();
    p.set("prefix", packet.prefix);
    p.set("node", packet.node);
    p.set("serial", packet.serial);
    view.json.set("packet", std::move(p));
  }
  view.summary += countText(split.count, "record", "records");

  TextTable table = scoreTable();
  JsonValue records = JsonValue::array();
  for (size_t k = 1; k <= split.count; ++k) {
    // k counts from 1 and offsets from 0, so record 3 starts at 2 * kScoreRecordLength. Bytes
    // after the last whole record are never parsed.
    ScoreRecord r = ScoreRecord::fromBytes(bytes.substr((k - 1) * kScoreRecordLength, kScoreRecordLength));
    addScoreRow(table, k, r);
    records.push(scoreJson(k, r));
  }
  view.json.set("records", std::move(records));
  view.json.set("trailingBytes", static_cast<int64_t>(split.trailing));

  // With no records the text stays empty rather than showing a bare header; the summary still
  // carries the count.
  if (!table.empty()) view.text = table.render();
  bool ranked = kind == FileKind::TopList || kind == FileKind::RankedPacket;
  // The note needs exactly 11 records in a ranked kind, since with another count the last record
  // could not be told to be the all-time one.
  if (ranked && split.count == 11) view.text += "  Records 1 to 10 are the ten places; record 11 is the all-time high score.\n";
  view.error = trailingError(split, kScoreRecordLength);
  return view;
}

}  // namespace qrb::view
