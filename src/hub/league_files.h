// League files: the node list QRB-NODE.DAT and the league database QRB-IBBS.IDX/.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;

inline constexpr int kNodeRecordLength = 41;
inline constexpr int kLeagueKeyLength = 25;
inline constexpr int kBlockRecords = 10;
inline constexpr const char* kNodeListName = "QRB-NODE.DAT";
inline constexpr const char* kLeagueIndexName = "QRB-IBBS.IDX";
inline constexpr const char* kLeagueDataName = "QRB-IBBS.DAT";

// One member board of the node list (41 bytes): its address and its name, 35 bytes
// blank-padded.
struct NodeRecord {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  std::string bbsName;

  static NodeRecord fromBytes(std::string_view bytes);
  // The node field alone, for passes that compare it with every record.
  static int16_t nodeOf(std::string_view bytes);
  std::string toBytes() const;
};

// One key of the league index (25 bytes): a member board's BBS name, upper-cased and cut
// to 25 characters. Key record k owns block k of the league data.
struct LeagueKeyRecord {
  std::string bbsKey;

  static LeagueKeyRecord fromBytes(std::string_view bytes);
  std::string toBytes() const;
};

// The record number of the league data just before block `block` (from 1): a block of
// ten score records holds records first + 1 to first + 10.
inline int64_t blockBase(int64_t block) { return block * kBlockRecords - kBlockRecords; }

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
  const char* indexCode;
  const char* sourceCode;
  const char* dataCode;
};
inline constexpr FilingRules kNodePacketFiling{KeyMatch::AsStored, FilingCount::AlwaysTen, "ERROR:009",
                                               "ERROR:011", "ERROR:012"};
inline constexpr FilingRules kOwnBoardFiling{KeyMatch::UpperCased, FilingCount::WholeRecordsToTen, "ERROR:018",
                                             "ERROR:019", "ERROR:020"};

// The key under which the co-ordinator files its own board: the configured BBS name,
// right-trimmed, upper-cased, cut to 25 characters.
std::string ownBoardKey(std::string_view configuredName);

// Files the score list at `sourcePath` into the block of key `key`: finds the key in
// QRB-IBBS.IDX (appending it when no stored key matches) and copies records of the
// source into that block of QRB-IBBS.DAT. The index is written before the block.
void fileLeagueBlock(RunState& state, std::string_view key, const FilingRules& rules,
                     std::string_view sourcePath);
// The same for a packet's records already read (ten records, zero bytes where the
// packet ended): the index under the rules' index code, the block under their data code.
void fileLeagueRecords(RunState& state, std::string_view key, const FilingRules& rules, std::string_view records);

}  // namespace qrb
