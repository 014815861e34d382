#include "records/node_list_text.h"

#include "platform/dos_path.h"
#include "records/address_form.h"
#include "records/dos_text_lines.h"

namespace qrb {

NodeListEntry nodeListEntry(size_t line, std::string_view addressLine, const std::optional<std::string>& nameLine) {
  NodeListEntry entry;
  entry.line = line;
  entry.address = trimRight(addressLine);
  if (nameLine) entry.bbsName = trimRight(*nameLine);
  if (!isWellFormedAddress(entry.address)) {
    entry.fault = "Line " + std::to_string(line) + ": " + entry.address + " - not a zone:net/node address";
  } else if (!nameLine) {
    entry.fault = "Line " + std::to_string(line + 1) + ": BBS name missing";
  }
  return entry;
}

std::vector<NodeListEntry> nodeListEntries(std::string_view bytes) {
  const std::vector<std::string> lines = textLines(bytes);
  std::vector<NodeListEntry> entries;
  for (size_t i = 0; i < lines.size(); i += 2) {
    std::optional<std::string> name;
    if (i + 1 < lines.size()) name = lines[i + 1];
    entries.push_back(nodeListEntry(i + 1, lines[i], name));
  }
  return entries;
}

}  // namespace qrb
