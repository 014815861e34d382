// Fuzzes the packet history reader: any bytes are a history or a damaged one, and a
// history read writes back the very bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/packet_history.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const PacketHistory history = parsePacketHistory(bytes);
  fuzz::require(history.found, "bytes read are not a history found");
  if (history.damaged) {
    fuzz::require(history.entries.empty(), "a damaged history keeps entries");
    return 0;
  }
  fuzz::require(packetHistoryBytes(history.entries) == bytes, "a history does not write back its bytes");
  for (const TakenPacket& entry : history.entries) {
    fuzz::require(entry.kind == 'I' || entry.kind == 'O', "an entry of another kind");
    fuzz::require(entry.month >= 1 && entry.month <= 12 && entry.day >= 1 && entry.day <= 31, "an impossible date");
  }
  return 0;
}
