/*
 * Builds the table and the JSON for a text node list side by side in one pass over the parsed
 * entries, so both show the same rows in the same order. Along the way it counts the refused
 * entries and keeps the first refusal, from which the summary, the compile verdict and the error
 * are then settled.
 */
#include "view/node_list_text_view.h"

#include "records/node_list_text.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {

FileView viewNodeListText(std::string_view bytes) {
  FileView view;
  const std::vector<NodeListEntry> entries = nodeListEntries(bytes);
  TextTable table({{"#", Align::Right}, {"Line", Align::Right}, {"Address"}, {"BBS name"}, {"Refused"}});
  JsonValue shown = JsonValue::array();
  size_t refused = 0;
  std::string firstFault;
  for (size_t k = 0; k < entries.size(); ++k) {
    const NodeListEntry& entry = entries[k];
    const std::string fault = entry.fault ? shownText(*entry.fault) : std::string();
    // The count steps up for every refused entry, and the old count of 0 picks out the first: with
    // faults at entries 2 and 5, refused ends at 2 and firstFault is that of entry 2.
    if (entry.fault && refused++ == 0) firstFault = *entry.fault;
    table.addRow({std::to_string(k + 1), std::to_string(entry.line), shownText(entry.address),
                  shownText(entry.bbsName), fault});
    JsonValue item = JsonValue::object();
    item.set("entry", static_cast<int64_t>(k + 1));
    item.set("line", static_cast<int64_t>(entry.line));
    item.set("address", shownText(entry.address));
    item.set("bbsName", shownText(entry.bbsName));
    // Null marks an accepted entry, where the table has a blank cell.
    item.set("refused", entry.fault ? JsonValue(fault) : JsonValue());
    shown.push(std::move(item));
  }
  view.summary = countText(entries.size(), "entry", "entries");
  if (refused > 0) view.summary += ", " + countText(refused, "refused", "refused") + " by the compile";
  if (!table.empty()) view.text = table.render();
  view.json.set("entries", std::move(shown));
  // The compile stops at the first entry it refuses, and keeps the compiled list it had.
  view.json.set("compiles", refused == 0 && bytes.size() >= 2);
  if (bytes.size() < 2) {
    view.error = "holds " + countText(bytes.size(), "byte", "bytes") +
                 ": the compile takes it for no list (\"File Not Found\") and deletes it";
  } else if (refused > 0) {
    view.error = "the compile refuses it: " + firstFault;
  }
  return view;
}

}  // namespace qrb::view
