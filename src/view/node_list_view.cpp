/*
 * Shows the node list as fixed-length records, with one table row and one JSON object for each
 * whole record. Bytes left over at the end are counted in the JSON and reported as the error, but
 * the records before them are still shown.
 */
#include "view/node_list_view.h"

#include "records/league_records.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {

FileView viewNodeList(std::string_view bytes) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), kNodeRecordLength);
  view.summary = countText(split.count, "node", "nodes");

  TextTable table({{"#", Align::Right}, {"Address"}, {"Zone", Align::Right}, {"Net", Align::Right},
                   {"Node", Align::Right}, {"BBS name"}});
  JsonValue nodes = JsonValue::array();
  for (size_t k = 1; k <= split.count; ++k) {
    // Records are numbered from 1 while offsets start at 0, so record 1 begins at byte 0 and
    // record 2 at kNodeRecordLength.
    NodeRecord r = NodeRecord::fromBytes(bytes.substr((k - 1) * kNodeRecordLength, kNodeRecordLength));
    std::string address = std::to_string(r.zone) + ":" + std::to_string(r.net) + "/" + std::to_string(r.node);
    table.addRow({std::to_string(k), address, std::to_string(r.zone), std::to_string(r.net), std::to_string(r.node),
                  shownText(r.bbsName)});
    JsonValue node = JsonValue::object();
    node.set("record", static_cast<int64_t>(k));
    node.set("address", address);
    node.set("zone", r.zone);
    node.set("net", r.net);
    node.set("node", r.node);
    node.set("bbsName", shownText(r.bbsName));
    nodes.push(std::move(node));
  }
  // A list without records leaves the text as it was, not a bare heading row.
  if (!table.empty()) view.text = table.render();
  view.json.set("nodes", std::move(nodes));
  view.json.set("trailingBytes", static_cast<int64_t>(split.trailing));
  view.error = trailingError(split, kNodeRecordLength);
  return view;
}

}  // namespace qrb::view
