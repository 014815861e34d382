/*
 * Turns the bytes of a configuration into a FileView: a table for a reader and the same values
 * under JSON keys. Rows of text fields come from two constant tables, while flags and numbers are
 * added by hand between them, so the order of the calls in viewConfig is the order of the output.
 * A file without a whole record yields an error alone; later problems set the error beside a
 * filled view.
 */
#include "view/config_view.h"

#include "records/config_record.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

struct TextRow {
  ConfigField field;
  const char* letter;
  const char* label;
  const char* key;
};

constexpr TextRow kLeadingTexts[] = {
    {config::ownAddress, "A", "Your Network Address", "ownAddress"},
    {config::routeTo, "B", "Route To Address", "routeTo"},
    {config::gameDirectory, "C", "QUORBA Path", "gameDirectory"},
    {config::ibbsDirectory, "D", "IBBS Path", "ibbsDirectory"},
    {config::dataDirectory, "E", "Data Path", "dataDirectory"},
    {config::netmailDirectory, "F", "*.MSG Path", "netmailDirectory"},
    {config::inboundDirectory, "G", "File Path", "inboundDirectory"},
    {config::logDirectory, "H", "Logs Path", "logDirectory"},
};

// Kept apart from kLeadingTexts because the flags (I, J) and the zone, net and node rows go
// between letters H and K.
constexpr TextRow kTrailingTexts[] = {
    {config::sysopName, "K", "Sysop Name", "sysopName"},
    {config::bbsName, "L", "BBS Name", "bbsName"},
};

// A flag as the setup shows it, with the byte when it is neither of the two the setup writes.
std::string flagShown(unsigned char byte, const char* on, const char* off) {
  // Any byte but kFlagOn takes the off word, so a stray value still reads as HOLD or NO, followed
  // by its number.
  std::string shown = byte == kFlagOn ? on : off;
  if (byte != 0 && byte != kFlagOn) shown += " (byte " + std::to_string(byte) + ")";
  return shown;
}

}  // namespace

FileView viewConfig(std::string_view bytes) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), kConfigRecordLength);
  // This return must stay ahead of fromBytes and of the subtraction split.count - 1 below.
  if (split.count == 0) {
    view.error = shortConfigText(static_cast<int64_t>(bytes.size())) + " (run QRB-IBBS -SETUP to save one)";
    return view;
  }
  ConfigRecord c = ConfigRecord::fromBytes(bytes);
  TextTable table({{"Offset", Align::Right}, {"Letter"}, {"Field"}, {"Value"}});
  // The table shows the value in quotes, which makes empty texts and outer blanks visible; the
  // JSON takes it without them.
  auto addText = [&](const TextRow& row) {
    std::string value = shownText(c.text(row.field));
    table.addRow({std::to_string(row.field.offset), row.letter, row.label, "\"" + value + "\""});
    view.json.set(row.key, value);
  };
  auto addNumber = [&](int offset, const char* label, const char* key, int value) {
    table.addRow({std::to_string(offset), "", label, std::to_string(value)});
    view.json.set(key, value);
  };

  for (const TextRow& row : kLeadingTexts) addText(row);

  unsigned char attach = c.byteAt(config::attachFlag);
  std::string attachShown = flagShown(attach, "CRASH", "HOLD");
  table.addRow({std::to_string(config::attachFlag), "I", "Attach Flag", attachShown});
  view.json.set("attachFlag", attach == kFlagOn ? "CRASH" : "HOLD");
  // The word alone cannot tell a stray byte from a real off, so the JSON carries the raw byte too.
  view.json.set("attachFlagByte", static_cast<int>(attach));

  addNumber(config::reserved, "Reserved", "reserved", c.byteAt(config::reserved));

  unsigned char coordinator = c.byteAt(config::coordinatorFlag);
  table.addRow({std::to_string(config::coordinatorFlag), "J", "Co Ordinator", flagShown(coordinator, "YES", "NO")});
  view.json.set("coordinator", coordinator == kFlagOn ? "YES" : "NO");
  view.json.set("coordinatorFlagByte", static_cast<int>(coordinator));

  addNumber(config::zone, "Zone", "zone", c.int16At(config::zone));
  addNumber(config::net, "Net", "net", c.int16At(config::net));
  addNumber(config::node, "Node", "node", c.int16At(config::node));
  for (const TextRow& row : kTrailingTexts) addText(row);

  view.summary = coordinator == kFlagOn ? "co-ordinator" : "node";
  view.summary += " " + std::to_string(c.int16At(config::zone)) + ":" + std::to_string(c.int16At(config::net)) + "/" +
                  std::to_string(c.int16At(config::node));
  view.text = table.render();
  // Cannot wrap below zero, since a count of 0 has returned already. Two whole records and 5 more
  // bytes give extra 1 and trailing 5.
  size_t extra = split.count - 1;
  if (extra > 0) view.text += "  " + countText(extra, "more record follows", "more records follow") + "; only record 1 is read.\n";
  view.json.set("extraRecords", static_cast<int64_t>(extra));
  view.json.set("trailingBytes", static_cast<int64_t>(split.trailing));
  // Set before the address check, which writes only into an empty error: leftover bytes outrank an
  // address fault.
  view.error = trailingError(split, kConfigRecordLength);
  // A run refuses a record whose address text and numbers disagree (edited by hand).
  if (std::optional<std::string> fault = c.ownAddressFault(); fault && view.error.empty()) view.error = *fault;
  return view;
}

}  // namespace qrb::view
