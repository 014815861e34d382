// QRB-DUPE.DAT: the last packets a board took in from each node, so that a stale copy
// that a mailer delivers again after a newer packet is known, and the packets it deleted
// as stale or refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qrb {

// The file lives in the current (IBBS) folder, beside the board's other files.
//
// Layout, version 3: a 24-byte header, then one 24-byte record per entry; the entries of
// one node stand oldest first (this program writes the nodes in order of their number).
// Numbers are little-endian.
//   header   0-7   "QRB-DUPE"
//            8-9   format version, 3
//            10-11 record length, 24
//            12-23 zero
//   record   0-1   node number the packet's name carries (signed 16-bit): the sending
//                  node's for a QRI, the board's own for a QRO
//            2     'I' for a QRI of the co-ordinator, 'O' for a QRO of a node
//            3     'T' taken (filed or installed), 'S' a stale copy deleted, 'R' refused,
//                  'M' packets found missing in transit
//            4-7   the packet's serial: its name's characters after the eight of prefix
//                  and node number, a leading "." removed, upper-cased, zero-padded; of
//                  an 'M' entry the first serial that never arrived
//            8-9   year of the entry (four digits)
//            10    month (1-12)
//            11    day (1-31)
//            12    hour (0-23)
//            13    minute (0-59)
//            14-15 of an 'M' entry, how many serials never arrived from its serial on
//                  (1-498, wrapping 999 to 001); of a 'T' or 'R' entry, 1 when the packet
//                  arrived late (after one of a later serial), else 0; of an 'S' entry 0
//            16-23 FNV-1a 64-bit hash of the packet's bytes as they were read (all of a
//                  QRO; the ten records of a QRI that are filed); zero of an 'M' entry
//
// Version 2 is the same with bytes 14-15 zero and no 'M' entries; it is read as it
// stands. Version 1 (16-byte header and records: node 0-1, kind 2, zero 3, year 4-5,
// month 6, day 7, hash 8-15, every record a packet taken) is read as well; its entries
// carry no serial and no time. Both are written back as version 3.
inline constexpr const char* kPacketHistoryName = "QRB-DUPE.DAT";
inline constexpr int kPacketHistoryRecordLength = 24;
inline constexpr int kPacketHistoryVersion = 3;
inline constexpr int kPacketHistoryVersion2 = 2;
inline constexpr int kPacketHistoryVersion1RecordLength = 16;

// What an entry records of a packet.
inline constexpr char kEntryTaken = 'T';
inline constexpr char kEntryStale = 'S';
inline constexpr char kEntryRefused = 'R';
inline constexpr char kEntryMissing = 'M';
// The most serials one missing entry counts: a serial further ahead than this is taken
// for a board that started its serials again, not for a gap.
inline constexpr int kMostMissing = 498;

// The most characters of a serial that an entry keeps.
inline constexpr size_t kSerialLength = 4;

// One entry, packed small: a co-ordinator holds some hundred thousand of them.
struct TakenPacket {
  int16_t node = 0;
  char kind = 'I';  // 'I' or 'O'
  char event = kEntryTaken;
  int16_t year = 2000;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  // Of a missing entry the serials it counts; of a packet 1 when it arrived late.
  uint16_t count = 0;
  // The serial as the file holds it: its characters, zero bytes after them.
  std::array<char, kSerialLength> serial{};
  uint64_t hash = 0;

  // The serial's characters.
  std::string serialText() const;
  void setSerial(std::string_view text);

  std::string toBytes() const;
  // The entry of 24 bytes, or nothing when they are not a valid entry.
  // `version` is 2 or 3: version 2 knows no missing entries and no counts.
  static std::optional<TakenPacket> fromBytes(std::string_view bytes, int version = kPacketHistoryVersion);
  // The packet of a 16-byte version 1 entry, or nothing when it is not a valid entry.
  static std::optional<TakenPacket> fromVersion1Bytes(std::string_view bytes);
};

struct PacketHistory {
  bool found = false;    // the file exists and is at least 2 bytes long
  bool damaged = false;  // it exists but is not a history (then `entries` is empty)
  // Of a damaged history: the number (from 1) of the first entry that is not valid, or 0
  // when the header or the length is what is wrong.
  size_t damagedEntry = 0;
  int version = kPacketHistoryVersion;  // the version the file was written in
  std::vector<TakenPacket> entries;     // in file order
};

// The serial of the packet `name` as an entry keeps it: the characters after the eight
// of prefix and node number, a leading "." removed, upper-cased, at most four.
std::string historySerial(std::string_view name);

// Reads every entry of the regular file at `path`; a missing file gives an empty
// history. The caller has made sure that the path names a regular file.
PacketHistory readPacketHistory(FileSystem& files, std::string_view path = kPacketHistoryName);

// The history that the bytes of a file of at least 2 bytes hold, in either version.
PacketHistory parsePacketHistory(std::string_view bytes);

// The whole file for these entries, header included, in version 3.
std::string packetHistoryBytes(const std::vector<TakenPacket>& entries);

// FNV-1a, 64 bits: a false match would only hold a board back until its next packet,
// so no cryptographic hash is needed.
uint64_t packetHash(std::string_view bytes);

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t dayNumber(int year, int month, int day);

}  // namespace qrb
