// The node list in text form, QRB-NODE.LST: its entries as the node-list compile reads
// them, and why the compile would refuse one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrb {

// One pair of lines: an address and a BBS name, trailing blanks removed.
struct NodeListEntry {
  size_t line = 0;  // the address's line, from 1
  std::string address;
  std::string bbsName;
  // Why the compile refuses the entry ("Line 3: 1:100 - not a zone:net/node address",
  // "Line 6: BBS name missing"); nothing when it takes it.
  std::optional<std::string> fault;
};

// The entries of a list's bytes (textLines of records/dos_text_lines.h, two lines each).
std::vector<NodeListEntry> nodeListEntries(std::string_view bytes);

}  // namespace qrb
