// League records: the node list QRB-NODE.DAT and the keys and blocks of the league
// database QRB-IBBS.IDX/.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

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

// The key under which the co-ordinator files its own board: the configured BBS name,
// right-trimmed, upper-cased, cut to 25 characters.
std::string ownBoardKey(std::string_view configuredName);

}  // namespace qrb
