#include "view/packet_serial_view.h"

#include <cstdint>

#include "exchange/score_record.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

// The serial text the next packet gets: the counter advanced as the outbound runs do it.
std::string nextSerialText(int16_t last) {
  int16_t v = last <= 0 || last == 999 ? 0 : last;
  v = static_cast<int16_t>(static_cast<uint16_t>(v) + 1);
  std::string text = std::to_string(v);
  if (v >= 1 && v <= 9) return "00" + text;
  if (v >= 10 && v <= 99) return "0" + text;
  return text;
}

}  // namespace

FileView viewPacketSerial(std::string_view bytes) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), 2);
  int16_t last = split.count > 0 ? readInt16(bytes, 0) : 0;
  std::string next = nextSerialText(last);
  view.summary = "last serial " + std::to_string(last) + (split.count == 0 ? " (empty file)" : "") + ", next packet gets " + next;

  TextTable table({{"Offset", Align::Right}, {"Field"}, {"Value"}});
  table.addRow({"0", "Last serial", std::to_string(last)});
  table.addRow({"", "Next serial", next});
  view.text = table.render();
  size_t extra = split.count > 1 ? split.count - 1 : 0;
  if (extra > 0) view.text += "  " + countText(extra, "more record follows", "more records follow") + "; only record 1 is read.\n";

  view.json.set("serial", static_cast<int>(last));
  view.json.set("next", next);
  view.json.set("extraRecords", static_cast<int64_t>(extra));
  view.json.set("trailingBytes", static_cast<int64_t>(split.trailing));
  view.error = trailingError(split, 2);
  return view;
}

}  // namespace qrb::view
