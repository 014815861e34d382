// Fuzzes the packet history reader: any bytes are a history or a damaged one; a history
// of the current layout writes back the very bytes it was read from, one of an earlier
// layout, placed on its boards, the same entries; and the kept history stays within its
// bounds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "records/history_boards.h"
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
  PacketHistory history = parsePacketHistory(bytes);
  fuzz::require(history.found, "bytes read are not a history found");
  if (history.damaged) {
    fuzz::require(history.entries.empty(), "a damaged history keeps entries");
    return 0;
  }
  if (history.version == kPacketHistoryVersion) {
    fuzz::require(packetHistoryBytes(history.entries) == bytes, "a history does not write back its bytes");
  } else {
    placeOnBoards(history, "", HistoryBoard{1, 100, 1});
    const std::string written = packetHistoryBytes(history.entries);
    fuzz::require(sameEntries(parsePacketHistory(written).entries, history.entries),
                  "a converted history does not read back its entries");
  }
  for (const TakenPacket& entry : history.entries) {
    fuzz::require(entry.kind == 'I' || entry.kind == 'O', "an entry of another kind");
    fuzz::require(entry.month >= 1 && entry.month <= 12 && entry.day >= 1 && entry.day <= 31, "an impossible date");
    fuzz::require(entry.serialText().find('\0') == std::string::npos, "a serial holding a zero byte");
  }
  std::map<std::pair<HistoryBoard, char>, size_t> perBoard;
  for (const TakenPacket& entry : KeptHistory(history.entries).entries()) ++perBoard[{entry.board(), entry.kind}];
  for (const auto& [board, count] : perBoard) {
    fuzz::require(count <= kTakenPerNode + kEventsPerNode + kMissingPerNode, "a board keeps more entries than its bounds");
  }
  return 0;
}
