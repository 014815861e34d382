// The node list in text form, QRB-NODE.LST: its entries as the node-list compile reads
// them, and why the compile would refuse one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/dos_text_lines.h"

namespace qrb {

// A line holds at most this many bytes before its trailing blanks: more than any address
// or BBS name (the record keeps 35), and all of a line that the compile holds in memory.
constexpr size_t kMostNodeListLineBytes = 4096;

// One pair of lines: an address and a BBS name, trailing blanks removed.
struct NodeListEntry {
  int64_t line = 0;  // the address's line, from 1
  std::string address;
  std::string bbsName;
  // Why the compile refuses the entry ("Line 3: 1:100 - not a zone:net/node address",
  // "Line 6: BBS name missing", "Line 9: more than 4096 characters"); nothing when it
  // takes it.
  std::optional<std::string> fault;
};

// The entries of a list, one at a time, from its lines read a piece at a time (a reader
// made with kMostNodeListLineBytes), so that memory does not grow with the list. A line
// that is too long ends the list after its entry.
class NodeListReader {
 public:
  explicit NodeListReader(DosTextReader& lines) : lines_(lines) {}
  // The next entry, or nothing after the last one.
  std::optional<NodeListEntry> next();

 private:
  DosTextReader& lines_;
  int64_t line_ = 1;
};

// Every entry of a list's bytes, as NodeListReader gives them.
std::vector<NodeListEntry> nodeListEntries(std::string_view bytes);

}  // namespace qrb
