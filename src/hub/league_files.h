// League files: the node list QRB-NODE.DAT and the league database QRB-IBBS.IDX/.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;

inline constexpr int kNodeRecordLength = 41;
inline constexpr int kLeagueKeyLength = 25;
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
  std::string toBytes() const;
};

}  // namespace qrb
