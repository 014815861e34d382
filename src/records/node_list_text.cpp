#include "records/node_list_text.h"

#include "platform/dos_path.h"
#include "records/address_form.h"
#include "records/dos_text_lines.h"

namespace qrb {

std::vector<NodeListEntry> nodeListEntries(std::string_view bytes) {
  const std::vector<std::string> lines = textLines(bytes);
  std::vector<NodeListEntry> entries;
  for (size_t i = 0; i < lines.size(); i += 2) {
    NodeListEntry entry;
    entry.line = i + 1;
    entry.address = trimRight(lines[i]);
    const bool named = i + 1 < lines.size();
    if (named) entry.bbsName = trimRight(lines[i + 1]);
    if (!isWellFormedAddress(entry.address)) {
      entry.fault = "Line " + std::to_string(i + 1) + ": " + entry.address + " - not a zone:net/node address";
    } else if (!named) {
      entry.fault = "Line " + std::to_string(i + 2) + ": BBS name missing";
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace qrb
