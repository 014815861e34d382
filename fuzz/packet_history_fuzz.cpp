// Fuzzes the packet history reader: any bytes are a history or a damaged one; a history
// of the current layout writes back the very bytes it was read from, one of the first
// layout the same entries; and the kept history stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "records/kept_history.h"
#include "records/packet_history.h"
#include "support/fuzz_board.h"

using namespace qrb;

namespace {

bool sameEntries(const std::vector<TakenPacket>& a, const std::vector<TakenPacket>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].toBytes() != b[i].toBytes()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const PacketHistory history = parsePacketHistory(bytes);
  fuzz::require(history.found, "bytes read are not a history found");
  if (history.damaged) {
    fuzz::require(history.entries.empty(), "a damaged history keeps entries");
    return 0;
  }
  const std::string written = packetHistoryBytes(history.entries);
  if (history.version == kPacketHistoryVersion) {
    fuzz::require(written == bytes, "a history does not write back its bytes");
  } else {
    fuzz::require(sameEntries(parsePacketHistory(written).entries, history.entries),
                  "a converted history does not read back its entries");
  }
  for (const TakenPacket& entry : history.entries) {
    fuzz::require(entry.kind == 'I' || entry.kind == 'O', "an entry of another kind");
    fuzz::require(entry.month >= 1 && entry.month <= 12 && entry.day >= 1 && entry.day <= 31, "an impossible date");
    fuzz::require(entry.serialText().find('\0') == std::string::npos, "a serial holding a zero byte");
  }
  std::map<std::pair<int16_t, char>, size_t> perNode;
  for (const TakenPacket& entry : KeptHistory(history.entries).entries()) ++perNode[{entry.node, entry.kind}];
  for (const auto& [node, count] : perNode) {
    fuzz::require(count <= kTakenPerNode + kEventsPerNode, "a node keeps more entries than its bounds");
  }
  return 0;
}
