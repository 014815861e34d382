// QRB-DUPE.DAT: the last packets a board took in of each board, so that a stale copy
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
// Layout, version 4: a 28-byte header, then one 28-byte record per entry; the entries of
// one board stand oldest first (this program writes the boards in order of zone, net and
// node). Numbers are little-endian.
//   header   0-7   "QRB-DUPE"
//            8-9   format version, 4
//            10-11 record length, 28
//            12-27 zero
//   record   0-1   node of the board the entry is about (signed 16-bit): on a
//                  co-ordinator the node-list board a QRI was filed under, on a node
//                  the board itself, whose lists a QRO brings
//            2     'I' for a QRI of the co-ordinator, 'O' for a QRO of a node
//            3     'T' taken (filed or installed), 'S' a stale copy deleted, 'R' refused,
//                  'M' packets found missing in transit (never of a QRO)
//            4-7   the packet's serial: its name's characters after the eight of prefix
//                  and node number, a leading "." removed, upper-cased, zero-padded; of
//                  an 'M' entry the first serial that never arrived
//            8-9   year of the entry (four digits)
//            10    month (1-12)
//            11    day (1-31)
//            12    hour (0-23)
//            13    minute (0-59)
//            14-15 of an 'M' entry, how many serials never arrived from its serial on
//                  (1-498, wrapping 999 to 001); of a 'T' or 'R' entry of a QRI, 1 when
//                  the packet arrived late (after one of a later serial), else 0; of an
//                  'S' entry and of every entry of a QRO 0
//            16-23 FNV-1a 64-bit hash of the packet's bytes as they were read (all of a
//                  QRO; the ten records of a QRI that are filed); zero of an 'M' entry
//            24-25 zone of that board (signed 16-bit)
//            26-27 net of that board (signed 16-bit)
//
// Version 3 is the same in 24 bytes, without zone and net: its entries name a node
// number alone. Version 2 is version 3 with bytes 14-15 zero and no 'M' entries.
// Version 1 (16-byte header and records: node 0-1, kind 2, zero 3, year 4-5, month 6,
// day 7, hash 8-15, every record a packet taken) carries no serial and no time. All
// three are read as they stand (zone and net 0) and written back as version 4 once
// placeOnBoards (records/history_boards.h) has given each entry its board.
inline constexpr const char* kPacketHistoryName = "QRB-DUPE.DAT";
inline constexpr int kPacketHistoryRecordLength = 28;
inline constexpr int kPacketHistoryVersion = 4;
inline constexpr int kPacketHistoryVersion3 = 3;
inline constexpr int kPacketHistoryVersion2 = 2;
// The record length of versions 2 and 3.
inline constexpr int kPacketHistoryVersion3RecordLength = 24;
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

// The board an entry is about: its zone, net and node. Zone and net are 0 in an entry
// read from a version before 4 until it is placed on its board.
struct HistoryBoard {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  auto operator<=>(const HistoryBoard&) const = default;
};

// One entry, packed small: a co-ordinator holds some hundred thousand of them.
struct TakenPacket {
  int16_t zone = 0;
  int16_t net = 0;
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

  HistoryBoard board() const { return {zone, net, node}; }
  void setBoard(const HistoryBoard& board) {
    zone = board.zone;
    net = board.net;
    node = board.node;
  }
  // The minutes since 1 January 1970 of the entry's date and time.
  int64_t minuteOf() const;

  // The serial's characters.
  std::string serialText() const;
  void setSerial(std::string_view text);

  std::string toBytes() const;
  // The entry of 28 bytes (24 in versions 2 and 3), or nothing when they are not a valid
  // entry. Version 2 knows no missing entries and no counts.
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

// The history that the bytes of a file of at least 2 bytes hold, in any version.
PacketHistory parsePacketHistory(std::string_view bytes);

// The whole file for these entries, header included, in version 4.
std::string packetHistoryBytes(const std::vector<TakenPacket>& entries);

// FNV-1a, 64 bits: a false match would only hold a board back until its next packet,
// so no cryptographic hash is needed.
uint64_t packetHash(std::string_view bytes);

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t dayNumber(int year, int month, int day);

}  // namespace qrb
