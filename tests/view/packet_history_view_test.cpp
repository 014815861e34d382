// qrb-view on the packet history QRB-DUPE.DAT, written by the history's own writer.
#include <gtest/gtest.h>

#include "records/packet_history.h"
#include "support/record_layouts.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

// Builds an entry for a board of net 1:100. The parameters are plain ints so that the rows can use
// literals, and are narrowed to the field types here. The count is not a parameter: the test that
// needs it sets it on the returned entry.
TakenPacket entry(int16_t node, char kind, char event, const char* serial, int year, int month, int day, int hour,
                  int minute, uint64_t hash) {
  TakenPacket e;
  e.setBoard({1, 100, node});
  e.kind = kind;
  e.event = event;
  e.setSerial(serial);
  e.year = static_cast<int16_t>(year);
  e.month = static_cast<uint8_t>(month);
  e.day = static_cast<uint8_t>(day);
  e.hour = static_cast<uint8_t>(hour);
  e.minute = static_cast<uint8_t>(minute);
  e.hash = hash;
  return e;
}

// A version 1 file, as earlier versions wrote it: 16-byte header and entries.
std::string version1History() {
  // The header is 16 bytes: the eight-character mark, then the version at offset 8 and the entry
  // length at offset 10, both as two bytes with the low one first. The remaining four stay zero.
  std::string bytes = "QRB-DUPE";
  bytes.append(8, '\0');
  bytes.replace(8, 2, littleEndian(1, 2));
  bytes.replace(10, 2, littleEndian(16, 2));
  // The entry holds the node at offset 0, the kind at 2, the year at 4, month and day at 6 and 7,
  // and the hash from 8. It starts as zeros, so only the bytes that differ are set.
  std::string one(16, '\0');
  one.replace(0, 2, littleEndian(12, 2));
  one[2] = 'I';
  one.replace(4, 2, littleEndian(2000, 2));
  one[6] = 3;
  one[7] = 2;
  // This is the lowest byte of the hash, which is stored low byte first; with the zeros after it
  // the view shows 000000000000002a.
  one[8] = '\x2a';
  return bytes + one;
}

TEST(PacketHistoryViewTest, ShowsNodeKindSerialEventDateAndHashOfEveryEntry) {
  TempDir dir;
  // The rows are picked for formatting: a negative node, both kinds, a serial of letters, a time
  // just after midnight that needs its leading zeros, one short hash to be padded to 16 digits and
  // one that fills all of them.
  writeFile("QRB-DUPE.DAT",
            packetHistoryBytes({entry(12, 'I', kEntryTaken, "003", 2000, 3, 2, 14, 7, 0x1234abcdULL),
                                entry(12, 'I', kEntryStale, "001", 2000, 3, 2, 14, 8, 0x99ULL),
                                entry(-5, 'O', kEntryRefused, "ABC", 2026, 12, 21, 0, 59, 0xfedcba9876543210ULL)}));
  ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "QRB-DUPE.DAT: the history of packets taken in, 3 entries\n"
            "  #     Board  Kind  Serial  Event    Date        Time   Hash\n"
            "  -  --------  ----  ------  -------  ----------  -----  ----------------\n"
            "  1  1:100/12  QRI   003     taken    03-02-2000  14:07  000000001234abcd\n"
            "  2  1:100/12  QRI   001     stale    03-02-2000  14:08  0000000000000099\n"
            "  3  1:100/-5  QRO   ABC     refused  12-21-2026  00:59  fedcba9876543210\n");

  ViewerRun json = runViewerWith({"--json", "QRB-DUPE.DAT"});
  EXPECT_EQ(json.status, 0);
  // Each member is looked for on its own, so this loop proves presence but not order. Dates are
  // written year first here, unlike the month-first dates of the table.
  for (const char* member : {"\"kind\": \"packetHistory\"", "\"version\": 4", "\"zone\": 1", "\"net\": 100",
                             "\"node\": 12", "\"kind\": \"QRI\"",
                             "\"serial\": \"003\"", "\"event\": \"taken\"", "\"date\": \"2000-03-02\"",
                             "\"time\": \"14:07\"", "\"hash\": \"000000001234abcd\"", "\"event\": \"stale\"",
                             "\"node\": -5", "\"event\": \"refused\"", "\"error\": null"}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member << " in " << json.out;
  }
}

// Serials that never arrived show how many they are; a packet that came after a later one
// is marked late.
TEST(PacketHistoryViewTest, MissingSerialsAndLateArrivalsAreShown) {
  TempDir dir;
  // No packet arrived, so there is no content to hash and the hash is 0.
  TakenPacket missing = entry(12, 'I', kEntryMissing, "998", 2026, 12, 21, 9, 30, 0);
  // The meaning of count depends on the event: here it is the number of missing serials, shown as
  // "missing 3", while on the taken entry below a count of 1 marks it as late.
  missing.count = 3;
  TakenPacket late = entry(12, 'I', kEntryTaken, "999", 2026, 12, 21, 9, 45, 0x1ULL);
  late.count = 1;
  writeFile("QRB-DUPE.DAT", packetHistoryBytes({missing, late}));
  ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "QRB-DUPE.DAT: the history of packets taken in, 2 entries\n"
            "  #     Board  Kind  Serial  Event       Date        Time   Hash\n"
            "  -  --------  ----  ------  ----------  ----------  -----  ----------------\n"
            "  1  1:100/12  QRI   998     missing 3   12-21-2026  09:30  0000000000000000\n"
            "  2  1:100/12  QRI   999     taken late  12-21-2026  09:45  0000000000000001\n");
  ViewerRun json = runViewerWith({"--json", "QRB-DUPE.DAT"});
  // Both values of "late" must occur, because the file holds one late entry and one that is not.
  for (const char* member : {"\"event\": \"missing\"", "\"missing\": 3", "\"late\": true", "\"late\": false"}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member << " in " << json.out;
  }
}

// A version 1 history is shown as it stands: its entries carry no serial and no time.
TEST(PacketHistoryViewTest, AVersionOneHistoryIsShownWithoutSerialsOrTimes) {
  TempDir dir;
  writeFile("QRB-DUPE.DAT", version1History());
  ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "QRB-DUPE.DAT: the history of packets taken in, 1 entry, version 1 (no serials or times; the next "
            "inbound run writes version 4)\n"
            "  #  Node  Kind  Serial  Event  Date        Time  Hash\n"
            "  -  ----  ----  ------  -----  ----------  ----  ----------------\n"
            "  1    12  QRI   -       taken  03-02-2000  -     000000000000002a\n");
  ViewerRun json = runViewerWith({"--json", "QRB-DUPE.DAT"});
  // What the old format does not hold is null in the data and a dash in the table, so it cannot be
  // mistaken for a stored value. The date was already stored and is shown as usual.
  for (const char* member : {"\"version\": 1", "\"serial\": null", "\"time\": null", "\"date\": \"2000-03-02\""}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member << " in " << json.out;
  }
}

// A version 3 history names node numbers alone: the column says so, and no zone or net
// is made up for them.
TEST(PacketHistoryViewTest, AVersionThreeHistoryShowsItsNodeNumbersAlone) {
  TempDir dir;
  // The version 3 header is 24 bytes: 8 for the mark, 2 for the version, 2 for the entry length
  // and 12 zeros. The entry length is 24 as well.
  std::string bytes = "QRB-DUPE" + littleEndian(3, 2) + littleEndian(24, 2) + std::string(12, '\0');
  // The first 24 bytes of an entry in the present format serve as a version 3 entry. They carry
  // node, kind, serial, event, date, time and hash, as the expected row shows. Without the cut,
  // the entry would not match the length given in the header.
  bytes += entry(12, 'I', kEntryTaken, "003", 2000, 3, 2, 14, 7, 0x2a).toBytes().substr(0, 24);
  writeFile("QRB-DUPE.DAT", bytes);
  ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "QRB-DUPE.DAT: the history of packets taken in, 1 entry, version 3 (node numbers without zone and net; "
            "the next inbound run writes version 4)\n"
            "  #  Node  Kind  Serial  Event  Date        Time   Hash\n"
            "  -  ----  ----  ------  -----  ----------  -----  ----------------\n"
            "  1    12  QRI   003     taken  03-02-2000  14:07  000000000000002a\n");
  ViewerRun json = runViewerWith({"--json", "QRB-DUPE.DAT"});
  for (const char* member : {"\"version\": 3", "\"zone\": null", "\"net\": null", "\"node\": 12"}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member << " in " << json.out;
  }
}

// What an inbound run would start afresh is reported, with no rows; a history without
// entries, or a file too short to count, is an empty history.
TEST(PacketHistoryViewTest, AnEmptyHistoryHasNoRowsAndADamagedOneIsAnError) {
  TempDir dir;
  // One valid entry, from which the damaged rows are made by changing as little as possible, so
  // that each fails for a single reason.
  const std::string good = packetHistoryBytes({entry(7, 'I', kEntryTaken, "001", 2026, 1, 31, 9, 0, 1)});
  const std::string entryLength = std::to_string(kPacketHistoryRecordLength);
  const std::string afresh = " (an inbound run starts the history afresh)";
  // The last row swaps one byte: the entry starts at size minus record length, its first two bytes
  // are the node, and the third, the kind, becomes X. The header is still good, so the message can
  // name entry 1, while a wrong mark or a missing last byte condemns the file as a whole.
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    // Read according to status: the end of the heading line when it is 0, otherwise the error text
    // after the file name.
    std::string summaryOrError;
  } cases[] = {
      {"no entries", packetHistoryBytes({}), 0, "0 entries"},
      {"one byte", "Q", 0, "0 entries"},
      {"another header", "QRB-DUPX" + good.substr(8), 1, "not a packet history this program can read" + afresh},
      {"an entry cut short", good.substr(0, good.size() - 1), 1,
       "not a packet history this program can read" + afresh},
      {"an entry of no kind", good.substr(0, good.size() - kPacketHistoryRecordLength + 2) + "X" +
                                  good.substr(good.size() - kPacketHistoryRecordLength + 3),
       1, "entry 1 is not a valid entry" + afresh},
  };
  // The same file name is written anew for each row, so no row depends on the one before it.
  for (const Case& c : cases) {
    writeFile("QRB-DUPE.DAT", c.bytes);
    ViewerRun run = runViewerWith({"QRB-DUPE.DAT"});
    EXPECT_EQ(run.status, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(run.out, "QRB-DUPE.DAT: the history of packets taken in, " + c.summaryOrError + "\n") << c.what;
    } else {
      EXPECT_EQ(run.err, "qrb-view: QRB-DUPE.DAT: " + c.summaryOrError + "\n") << c.what;
      // A damaged history must not show even the heading, so that partial output is not taken for
      // an empty history.
      EXPECT_EQ(run.out, "") << c.what;
    }
  }
}

}  // namespace
}  // namespace qrb::test
