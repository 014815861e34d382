// QRB-DUPE.DAT: the packets a board took in over the last 30 days, so that a stale copy
// that a mailer delivers again after a newer packet is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qrb {

// The file lives in the current (IBBS) folder, beside the board's other files.
//
// Layout: a 16-byte header, then one 16-byte record per packet taken, oldest first.
// Numbers are little-endian.
//   header   0-7   "QRB-DUPE"
//            8-9   format version, 1
//            10-11 record length, 16
//            12-15 zero
//   record   0-1   node number the packet's name carries (signed 16-bit): the sending
//                  node's for a QRI, the board's own for a QRO
//            2     'I' for a QRI the co-ordinator filed, 'O' for a QRO a node installed
//            3     zero
//            4-5   year the packet was taken (four digits)
//            6     month (1-12)
//            7     day (1-31)
//            8-15  FNV-1a 64-bit hash of the packet's bytes as they were read (all of a
//                  QRO; the ten records of a QRI that are filed)
inline constexpr const char* kPacketHistoryName = "QRB-DUPE.DAT";
inline constexpr int kPacketHistoryRecordLength = 16;
inline constexpr int kPacketHistoryVersion = 1;
// Entries older than this many days are dropped.
inline constexpr int kPacketHistoryDays = 30;

struct TakenPacket {
  int16_t node = 0;
  char kind = 'I';  // 'I' or 'O'
  int year = 2000;
  int month = 1;
  int day = 1;
  uint64_t hash = 0;

  std::string toBytes() const;
  // The entry of 16 bytes, or nothing when they are not a valid entry.
  static std::optional<TakenPacket> fromBytes(std::string_view bytes);
};

struct PacketHistory {
  bool found = false;    // the file exists and is at least 2 bytes long
  bool damaged = false;  // it exists but is not a history (then `entries` is empty)
  std::vector<TakenPacket> entries;  // in file order, oldest first
};

// Reads every entry of the history at `path`; a missing file gives an empty history.
PacketHistory readPacketHistory(FileSystem& files, std::string_view path = kPacketHistoryName);

// The history that the bytes of a file of at least 2 bytes hold.
PacketHistory parsePacketHistory(std::string_view bytes);

// The whole file for these entries, header included.
std::string packetHistoryBytes(const std::vector<TakenPacket>& entries);

// FNV-1a, 64 bits: a false match would only hold a board back until its next packet,
// so no cryptographic hash is needed.
uint64_t packetHash(std::string_view bytes);

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t dayNumber(int year, int month, int day);

}  // namespace qrb
