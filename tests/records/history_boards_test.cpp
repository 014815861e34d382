#include "records/history_boards.h"

#include <gtest/gtest.h>

#include <tuple>

#include "records/league_records.h"
#include "support/record_layouts.h"

namespace qrb::test {
namespace {

// A version 3 history, from its table: node, kind, event, serial (4), year, month, day,
// hour, minute, count, hash.
std::string header3() { return "QRB-DUPE" + littleEndian(3, 2) + littleEndian(24, 2) + std::string(12, '\0'); }
std::string record3(int node, char kind, char event, const std::string& serial, int count, uint64_t hash) {
  std::string serialField = serial;
  serialField.resize(4, '\0');
  return littleEndian(node, 2) + kind + event + serialField + littleEndian(2026, 2) + "\x0c\x15\x09\x1e" +
         littleEndian(count, 2) + littleEndian(static_cast<int64_t>(hash), 8);
}

// An earlier version's entries placed on their boards: a QRI's on the first board of its
// number in the node list (the own number and numbers no longer listed aside), a QRO's
// on the board itself, without the missing lists and late marks of a history that
// counted the co-ordinator's serials.
TEST(HistoryBoardsTest, OldEntriesArePlacedOnTheBoardsTheyWereAbout) {
  const std::string nodeList = NodeRecord{1, 100, 1, "Hub"}.toBytes() + NodeRecord{1, 100, 2, "Night Owl"}.toBytes() +
                               NodeRecord{1, 200, 2, "Second Two"}.toBytes() + NodeRecord{2, 5, 3, "Three"}.toBytes();
  PacketHistory history = parsePacketHistory(header3() + record3(2, 'I', 'T', "004", 1, 5) +
                                             record3(3, 'I', 'M', "002", 2, 0) + record3(9, 'I', 'T', "001", 0, 6) +
                                             record3(1, 'I', 'T', "001", 0, 7) + record3(12, 'O', 'M', "002", 3, 0) +
                                             record3(12, 'O', 'T', "005", 1, 8));
  ASSERT_FALSE(history.damaged);
  placeOnBoards(history, nodeList, HistoryBoard{1, 100, 1});
  std::vector<std::tuple<HistoryBoard, char, char, int>> placed;
  for (const TakenPacket& e : history.entries) placed.emplace_back(e.board(), e.kind, e.event, e.count);
  EXPECT_EQ(placed, (std::vector<std::tuple<HistoryBoard, char, char, int>>{
                        {{1, 100, 2}, 'I', 'T', 1},
                        {{2, 5, 3}, 'I', 'M', 2},
                        {{0, 0, 9}, 'I', 'T', 0},
                        {{0, 0, 1}, 'I', 'T', 0},
                        {{1, 100, 1}, 'O', 'T', 0},
                    }));
  // What was placed is written as version 4 and read back as it stands.
  const std::string written = packetHistoryBytes(history.entries);
  EXPECT_EQ(parsePacketHistory(written).entries.size(), 5u);
  PacketHistory again = parsePacketHistory(written);
  placeOnBoards(again, "", HistoryBoard{7, 7, 7});
  EXPECT_EQ(packetHistoryBytes(again.entries), written);
}

}  // namespace
}  // namespace qrb::test
