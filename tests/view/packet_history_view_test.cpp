// qrb-view on the packet history QRB-DUPE.DAT, written by the history's own writer.
#include <gtest/gtest.h>

#include "records/packet_history.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

TakenPacket taken(int16_t node, char kind, int year, int month, int day, uint64_t hash) {
  TakenPacket entry;
  entry.node = node;
  entry.kind = kind;
  entry.year = year;
  entry.month = month;
  entry.day = day;
  entry.hash = hash;
  return entry;
}

TEST(PacketHistoryViewTest, ShowsNodeKindDateAndHashOfEveryEntry) {
  TempDir dir;
  writeFile("QRB-DUPE.DAT", packetHistoryBytes({taken(12, 'I', 2000, 3, 2, 0x1234abcdULL),
                                                taken(-5, 'O', 2026, 12, 21, 0xfedcba9876543210ULL)}));
  ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "QRB-DUPE.DAT: the history of packets taken in, 2 packets taken\n"
            "  #  Node  Kind  Taken       Hash\n"
            "  -  ----  ----  ----------  ----------------\n"
            "  1    12  QRI   03-02-2000  000000001234abcd\n"
            "  2    -5  QRO   12-21-2026  fedcba9876543210\n");

  ViewerRun json = runViewerWith({"--json", "QRB-DUPE.DAT"});
  EXPECT_EQ(json.status, 0);
  for (const char* member : {"\"kind\": \"packetHistory\"", "\"node\": 12", "\"kind\": \"QRI\"",
                             "\"taken\": \"2000-03-02\"", "\"hash\": \"000000001234abcd\"", "\"node\": -5",
                             "\"kind\": \"QRO\"", "\"taken\": \"2026-12-21\"", "\"error\": null"}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member << " in " << json.out;
  }
}

// What an inbound run would start afresh is reported, with no rows; a history without
// entries, or a file too short to count, is an empty history.
TEST(PacketHistoryViewTest, AnEmptyHistoryHasNoRowsAndADamagedOneIsAnError) {
  TempDir dir;
  const std::string good = packetHistoryBytes({taken(7, 'I', 2026, 1, 31, 1)});
  const std::string damaged = "not a packet history this program can read (an inbound run starts it afresh)";
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    std::string summaryOrError;
  } cases[] = {
      {"no entries", packetHistoryBytes({}), 0, "0 packets taken"},
      {"one byte", "Q", 0, "0 packets taken"},
      {"another header", "QRB-DUPX" + good.substr(8), 1, damaged},
      {"an entry cut short", good.substr(0, good.size() - 1), 1, damaged},
      {"an entry of no kind", good.substr(0, good.size() - 14) + "X" + good.substr(good.size() - 13), 1, damaged},
  };
  for (const Case& c : cases) {
    writeFile("QRB-DUPE.DAT", c.bytes);
    ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
    EXPECT_EQ(run.status, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(run.out, "QRB-DUPE.DAT: the history of packets taken in, " + c.summaryOrError + "\n") << c.what;
    } else {
      EXPECT_EQ(run.err, "qrb-view: QRB-DUPE.DAT: " + c.summaryOrError + "\n") << c.what;
      EXPECT_EQ(run.out, "") << c.what;
    }
  }
}

}  // namespace
}  // namespace qrb::test
