/*
 * Checks how histories of versions 1 to 4 are parsed, how damage is reported, how entries are
 * written back, and how a store keeps each board's lists within bounds. The helpers build the
 * input byte by byte, so a mistake in the codec cannot hide by appearing on both sides of a
 * comparison. Version 2 and version 4 records both go through record3, so a change there shifts
 * the expected bytes of three layouts. The store tests skip the bytes and hand over entries
 * directly, oldest first.
 */
#include "records/packet_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "records/kept_history.h"

namespace qrb::test {
namespace {

// The bytes of both layouts are written here from their tables, not with the codec.
std::string le16(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
std::string le64(uint64_t value) {
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}
// The header fills exactly one record's length: 8 bytes of tag, two 16-bit fields, then zeros. For
// a length of 24 that is 8 + 2 + 2 + 12. The length must be at least 12, since a smaller one wraps
// round as size_t and the string cannot be built.
std::string header(int version, int length) {
  return "QRB-DUPE" + le16(version) + le16(length) + std::string(static_cast<size_t>(length) - 12, '\0');
}
// Version 3: node, kind, event, serial (4), year, month, day, hour, minute, count, hash.
std::string record3(int node, char kind, char event, const std::string& serial, int year, int month, int day,
                    int hour, int minute, int count, uint64_t hash) {
  std::string serialField = serial;
  // The field is four bytes whatever the serial: "001" gets one zero byte, an empty serial gets
  // four, and a longer one would be cut.
  serialField.resize(4, '\0');
  // The sum has to begin with a string: each char after it is then appended as a byte, while kind
  // + event alone would add two numbers. The parts come to 24 bytes.
  return le16(node) + kind + event + serialField + le16(year) + static_cast<char>(month) + static_cast<char>(day) +
         static_cast<char>(hour) + static_cast<char>(minute) + le16(count) + le64(hash);
}
// Version 4: version 3's record, then zone and net.
std::string record4(int zone, int net, int node, char kind, char event, const std::string& serial, int year, int month,
                    int day, int hour, int minute, int count, uint64_t hash) {
  // Zone and net follow the hash, which makes 28 bytes and leaves the first 24 at version 3's
  // offsets.
  return record3(node, kind, event, serial, year, month, day, hour, minute, count, hash) + le16(zone) + le16(net);
}
// Version 2: the same with a count of zero.
std::string record2(int node, char kind, char event, const std::string& serial, int year, int month, int day,
                    int hour, int minute, uint64_t hash) {
  return record3(node, kind, event, serial, year, month, day, hour, minute, 0, hash);
}
// Version 1: node, kind, zero, year, month, day, hash.
std::string record1(int node, char kind, int year, int month, int day, uint64_t hash) {
  return le16(node) + kind + '\0' + le16(year) + static_cast<char>(month) + static_cast<char>(day) + le64(hash);
}

TEST(PacketHistoryTest, EveryLayoutReadsItsFieldsAndIsWrittenBackAsVersionFour) {
  // The first two boards share node 2 and differ only in zone and net, and the second has both
  // negative, so the board must be read whole and with its signs.
  const std::string four = header(4, 28) + record4(1, 200, 2, 'I', 'M', "998", 2026, 12, 21, 9, 30, 4, 0) +
                           record4(-1, -300, 2, 'I', 'T', "003", 2026, 12, 21, 9, 31, 1, 5) +
                           record4(2, 5, 12, 'O', 'R', "004", 2026, 12, 21, 9, 32, 0, 6);
  const PacketHistory read4 = parsePacketHistory(four);
  ASSERT_FALSE(read4.damaged);
  EXPECT_EQ(read4.version, 4);
  ASSERT_EQ(read4.entries.size(), 3u);
  EXPECT_EQ(read4.entries[0].board(), (HistoryBoard{1, 200, 2}));
  EXPECT_EQ(read4.entries[1].board(), (HistoryBoard{-1, -300, 2}));
  EXPECT_EQ(std::tuple(read4.entries[0].event, read4.entries[0].serialText(), int{read4.entries[0].count}),
            std::tuple('M', std::string("998"), 4));
  EXPECT_EQ(packetHistoryBytes(read4.entries), four);

  // Versions 3 and 2 name a node number alone: zone and net read as 0.
  const std::string three = header(3, 24) + record3(12, 'I', 'M', "998", 2026, 12, 21, 9, 30, 4, 0) +
                            record3(12, 'I', 'T', "003", 2026, 12, 21, 9, 31, 1, 5) +
                            record3(12, 'I', 'R', "004", 2026, 12, 21, 9, 32, 0, 6);
  const PacketHistory read3 = parsePacketHistory(three);
  ASSERT_FALSE(read3.damaged);
  EXPECT_EQ(read3.version, 3);
  ASSERT_EQ(read3.entries.size(), 3u);
  EXPECT_EQ(std::tuple(read3.entries[0].event, read3.entries[0].serialText(), int{read3.entries[0].count}),
            std::tuple('M', std::string("998"), 4));
  EXPECT_EQ(read3.entries[1].count, 1);
  EXPECT_EQ(read3.entries[1].board(), (HistoryBoard{0, 0, 12}));
  // The writer gets the entries alone, not the version they were read from, so the result is in
  // the 28-byte layout whatever came in.
  EXPECT_EQ(packetHistoryBytes(read3.entries), header(4, 28) + record4(0, 0, 12, 'I', 'M', "998", 2026, 12, 21, 9, 30, 4, 0) +
                                                   record4(0, 0, 12, 'I', 'T', "003", 2026, 12, 21, 9, 31, 1, 5) +
                                                   record4(0, 0, 12, 'I', 'R', "004", 2026, 12, 21, 9, 32, 0, 6));

  // Node -2 is stored as FE FF and must come back signed. The second hash has its top bit set and
  // no two bytes alike, so a swapped byte or a signed read would show.
  const PacketHistory two = parsePacketHistory(header(2, 24) + record2(-2, 'I', 'S', "001", 1979, 12, 31, 23, 59, 7) +
                                               record2(12, 'O', 'T', "ABC", 2026, 1, 2, 3, 4, 0xFEDCBA9876543210));
  ASSERT_FALSE(two.damaged);
  ASSERT_EQ(two.entries.size(), 2u);
  const TakenPacket& a = two.entries[0];
  EXPECT_EQ(std::tuple(a.node, a.kind, a.event, a.serialText(), int{a.year}, int{a.month}, int{a.day}, int{a.hour},
                       int{a.minute}, a.hash),
            std::tuple(int16_t{-2}, 'I', 'S', std::string("001"), 1979, 12, 31, 23, 59, uint64_t{7}));
  EXPECT_EQ(two.entries[1].hash, 0xFEDCBA9876543210u);
  EXPECT_EQ(two.version, 2);
  EXPECT_EQ(packetHistoryBytes(two.entries),
            header(4, 28) + record4(0, 0, -2, 'I', 'S', "001", 1979, 12, 31, 23, 59, 0, 7) +
                record4(0, 0, 12, 'O', 'T', "ABC", 2026, 1, 2, 3, 4, 0, 0xFEDCBA9876543210));

  // The zero after the kind lies where later versions keep the event. The entry must still come
  // out as 'T', so the reader supplies the event instead of copying that byte.
  const PacketHistory one = parsePacketHistory(header(1, 16) + record1(7, 'I', 2000, 3, 5, 99));
  ASSERT_FALSE(one.damaged);
  EXPECT_EQ(one.version, 1);
  ASSERT_EQ(one.entries.size(), 1u);
  // A packet taken, with no serial and no time: it never makes a packet stale.
  EXPECT_EQ(packetHistoryBytes(one.entries), header(4, 28) + record4(0, 0, 7, 'I', 'T', "", 2000, 3, 5, 0, 0, 0, 99));
}

// What a count may be depends on the event: 'M' refuses 0 and 999, 'T' takes 1 but not 2, and 'S'
// refuses 1. Version 4 also refuses 'M', and a count on 'T', for kind 'O', though version 3 reads
// both.
TEST(PacketHistoryTest, DamageIsFoundInTheHeaderOrNamesTheFirstBadEntry) {
  const std::string good = record2(2, 'I', 'T', "001", 2026, 1, 1, 0, 0, 1);
  // Each case spoils one thing and keeps the rest in order: the unknown version gets a record of
  // 24 + 4 = 28 bytes, so only its number is wrong. The serial with a gap is written as two
  // literals because \0 followed directly by 1 would be read as a single octal escape.
  struct Case {
    const char* what;
    std::string bytes;
    // Entries are counted from 1. Zero means that no entry can be blamed: the header is wrong, or
    // the bytes do not divide into whole records, as with 24 + 20.
    size_t damagedEntry;
  } cases[] = {
      {"another tag", "QRB-DUPX" + le16(2) + le16(24) + std::string(12, '\0') + good, 0},
      {"an unknown version", header(5, 28) + good + le16(1) + le16(100), 0},
      {"version 4 of 24-byte records", header(4, 24) + good, 0},
      {"a missing list in version 4", header(4, 28) + record4(1, 100, 2, 'O', 'M', "002", 2026, 1, 1, 0, 0, 1, 0), 1},
      {"a late list in version 4", header(4, 28) + record4(1, 100, 2, 'O', 'T', "002", 2026, 1, 1, 0, 0, 1, 1), 1},
      {"a missing entry in version 2", header(2, 24) + record2(2, 'I', 'M', "002", 2026, 1, 1, 0, 0, 0), 1},
      {"a count in version 2", header(2, 24) + record3(2, 'I', 'T', "002", 2026, 1, 1, 0, 0, 1, 1), 1},
      {"a missing entry of no serials", header(3, 24) + record3(2, 'I', 'M', "002", 2026, 1, 1, 0, 0, 0, 0), 1},
      {"a missing entry of a whole cycle", header(3, 24) + record3(2, 'I', 'M', "002", 2026, 1, 1, 0, 0, 999, 0), 1},
      {"a stale entry with a count", header(3, 24) + record3(2, 'I', 'S', "002", 2026, 1, 1, 0, 0, 1, 1), 1},
      {"a taken entry counted twice late", header(3, 24) + record3(2, 'I', 'T', "002", 2026, 1, 1, 0, 0, 2, 1), 1},
      {"a cut record", header(2, 24) + good.substr(0, 20), 0},
      {"a kind other than I or O", header(2, 24) + good + record2(2, 'X', 'T', "", 2026, 1, 1, 0, 0, 1), 2},
      {"an unknown event", header(2, 24) + record2(2, 'I', 'Q', "", 2026, 1, 1, 0, 0, 1), 1},
      {"a month 13", header(2, 24) + record2(2, 'I', 'T', "", 2026, 13, 1, 0, 0, 1), 1},
      {"an hour 24", header(2, 24) + record2(2, 'I', 'T', "", 2026, 1, 1, 24, 0, 1), 1},
      {"a serial with a gap", header(2, 24) + record2(2, 'I', 'T', std::string("0\0" "1", 3), 2026, 1, 1, 0, 0, 1),
       1},
      {"a version 1 record of another kind", header(1, 16) + record1(2, 'Z', 2026, 1, 1, 1), 1},
  };
  for (const Case& c : cases) {
    const PacketHistory history = parsePacketHistory(c.bytes);
    EXPECT_TRUE(history.damaged) << c.what;
    // Nothing is handed over from a damaged history, not even the good record that stands ahead of
    // the one of kind 'X'.
    EXPECT_TRUE(history.entries.empty()) << c.what;
    EXPECT_EQ(history.damagedEntry, c.damagedEntry) << c.what;
  }
}

// The stem is the first eight characters. One dot right after it is dropped and the rest is
// upper-cased, so "X.AB" keeps its inner dot and just fills the four-byte serial field.
TEST(PacketHistoryTest, TheSerialIsTheNameAfterItsStem) {
  EXPECT_EQ(historySerial("QRI00012.001"), "001");
  EXPECT_EQ(historySerial("qro00012.abc"), "ABC");
  EXPECT_EQ(historySerial("QRI00012"), "");
  EXPECT_EQ(historySerial("QRI00012X.AB"), "X.AB");
}

// Kind, zone and net stay at their defaults, which the lookups below rely on when they ask for 'I'
// and {0, 0, node}.
TakenPacket entry(int16_t node, char event, uint64_t hash) {
  TakenPacket e;
  e.node = node;
  e.event = event;
  e.hash = hash;
  return e;
}

TEST(KeptHistoryTest, EachNodeKeepsItsNewestEntriesByCountWhateverTheirDates) {
  std::vector<TakenPacket> read;
  // The hash doubles as a sequence number: with 50 too many, hashes 1 to 50 must go and 51 becomes
  // the oldest kept.
  for (uint64_t k = 1; k <= kTakenPerNode + 50; ++k) {
    TakenPacket e = entry(2, kEntryTaken, k);
    e.year = k % 2 ? 1979 : 2090;  // dates of a clock that moved: they count for nothing
    read.push_back(e);
  }
  for (uint64_t k = 1; k <= kEventsPerNode + 5; ++k) read.push_back(entry(2, kEntryStale, 1000 + k));
  read.push_back(entry(3, kEntryTaken, 1));
  KeptHistory kept(read);
  const std::vector<TakenPacket>& two = kept.of('I', {0, 0, 2});
  ASSERT_EQ(two.size(), kTakenPerNode + kEventsPerNode);
  EXPECT_EQ(two.front().hash, 51u);  // the oldest beyond the count went
  EXPECT_EQ(two.back().hash, 1000 + kEventsPerNode + 5);
  // Trimming what was read does not count as a change; only the adds further down set the flag.
  EXPECT_FALSE(kept.changed());

  // Stale copies never push out the packets taken.
  for (uint64_t k = 1; k <= 100; ++k) kept.add(entry(2, kEntryStale, 5000 + k));
  EXPECT_EQ(kept.of('I', {0, 0, 2}).front().hash, 51u);
  // The list of taken packets is already full, so one more pushes out exactly one, hash 51.
  kept.add(entry(2, kEntryTaken, 9999));
  EXPECT_EQ(kept.of('I', {0, 0, 2}).front().hash, 52u);
  EXPECT_TRUE(kept.changed());
  EXPECT_EQ(kept.of('I', {0, 0, 3}).size(), 1u);
  EXPECT_EQ(kept.entries().size(), kTakenPerNode + kEventsPerNode + 1);

  // Ranges of missing serials are bounded apart: refused packets never push them out.
  TakenPacket gap = entry(3, kEntryMissing, 0);
  gap.count = 2;
  kept.add(gap);
  for (uint64_t k = 1; k <= 100; ++k) kept.add(entry(3, kEntryRefused, k));
  // The two iterators come from separate calls, so of() has to give a reference to the same list
  // both times; copies would mix the iterators of two vectors.
  EXPECT_EQ(std::count_if(kept.of('I', {0, 0, 3}).begin(), kept.of('I', {0, 0, 3}).end(),
                          [](const TakenPacket& e) { return e.event == kEntryMissing; }),
            1);
  // These gaps are identical to the one already there and are still held as separate entries:
  // kMissingPerNode + 4 were added, and the oldest 4 go. The single taken packet and the refused
  // ones keep their own places.
  for (uint64_t k = 1; k <= kMissingPerNode + 3; ++k) kept.add(gap);
  EXPECT_EQ(kept.of('I', {0, 0, 3}).size(), 1 + kEventsPerNode + kMissingPerNode);
}

}  // namespace
}  // namespace qrb::test
