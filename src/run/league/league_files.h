// Filing a score list into the league database QRB-IBBS.IDX/.DAT.
#pragma once

#include <string_view>

#include "run/state/checkpoint.h"

namespace qrb {

struct RunState;

// How a stored index key is compared with the key being filed (both right-trimmed).
enum class KeyMatch {
  AsStored,    // the stored key exactly as it stands
  UpperCased,  // the stored key upper-cased first
};

// How many records of the source a filing copies into the block.
enum class FilingCount {
  AlwaysTen,         // records 1 to 10; records beyond the end read as zero bytes
  WholeRecordsToTen  // the source's whole records, at most ten; the rest of the block stays
};

// The two ways a score list is filed into the league: a node's packet on inbound, and
// the co-ordinator's own scores on outbound.
struct FilingRules {
  KeyMatch match;
  FilingCount count;
  Checkpoint indexCode;
  Checkpoint sourceCode;
  Checkpoint dataCode;
};
inline constexpr FilingRules kNodePacketFiling{KeyMatch::AsStored, FilingCount::AlwaysTen, Checkpoint::PacketIndex,
                                               Checkpoint::PacketReopen, Checkpoint::PacketBlock};
inline constexpr FilingRules kOwnBoardFiling{KeyMatch::UpperCased, FilingCount::WholeRecordsToTen, Checkpoint::OwnIndex,
                                             Checkpoint::OwnWorkList, Checkpoint::OwnBlock};

// Files the score list at `sourcePath` into the block of key `key`: finds the key in
// QRB-IBBS.IDX (appending it when no stored key matches) and copies records of the
// source into that block of QRB-IBBS.DAT. The index is written before the block.
void fileLeagueBlock(RunState& state, std::string_view key, const FilingRules& rules,
                     std::string_view sourcePath);
// The same for a packet's records already read (ten records, zero bytes where the
// packet ended): the index under the rules' index code, the block under their data code.
void fileLeagueRecords(RunState& state, std::string_view key, const FilingRules& rules, std::string_view records);

}  // namespace qrb
