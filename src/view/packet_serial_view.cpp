/*
 * Reads the first two-byte record as the serial used last and derives the next one from it through
 * followingSerial and serialText. Further records are counted but not read.
 */
#include "view/packet_serial_view.h"

#include <cstdint>

#include "records/byte_fields.h"
#include "records/serial_rule.h"
#include "view/text_table.h"

namespace qrb::view {
FileView viewPacketSerial(std::string_view bytes) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), 2);
  // Without a whole record there is nothing to read, so the serial starts from 0.
  int16_t last = split.count > 0 ? readInt16(bytes, 0) : 0;
  // The serial the next outbound run gives its packet.
  std::string next = serialText(followingSerial(last));
  view.summary = "last serial " + std::to_string(last) + (split.count == 0 ? " (empty file)" : "") + ", next packet gets " + next;

  TextTable table({{"Offset", Align::Right}, {"Field"}, {"Value"}});
  table.addRow({"0", "Last serial", std::to_string(last)});
  table.addRow({"", "Next serial", next});
  view.text = table.render();
  // Three records give 2 extra. The test keeps 0 - 1 from wrapping to a huge number when there is
  // no record.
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
