/*
 * Converts packet history entries to fixed-length records and back, and reads and writes the whole
 * file. readPacketHistory checks the file's size and hands its bytes to parsePacketHistory, which
 * finds the version by its header and decodes record by record. One invalid record makes the whole
 * history damaged and leaves it without entries. Writing uses the newest layout only. The hash and
 * the day number that entries are compared by are computed here too.
 */
#include "records/packet_history.h"

#include "platform/dos_path.h"
#include "records/byte_fields.h"
#include "platform/record_file.h"
#include "records/score_record.h"

namespace qrb {
namespace {

constexpr std::string_view kHeaderTag = "QRB-DUPE";
// A history larger than this is not one this program wrote: with at most 224 entries a
// board, it is the history of more than 5,000 boards.
constexpr int64_t kMostHistoryBytes = int64_t{32} << 20;
// The characters of prefix and node number that begin a packet's name.
constexpr size_t kStemLength = 8;

// The header is as long as one record, so entries stand at multiples of the record length. Bytes
// past the record length field stay zero.
std::string headerBytes(int version, int recordLength) {
  std::string header(static_cast<size_t>(recordLength), '\0');
  header.replace(0, kHeaderTag.size(), kHeaderTag);
  writeInt16(header, 8, static_cast<int16_t>(version));
  writeInt16(header, 10, static_cast<int16_t>(recordLength));
  return header;
}

// Each field is bounded by itself, the day by 31 in every month. Hour and minute are unsigned and
// need no lower bound.
bool validDate(const TakenPacket& entry) {
  return entry.year >= 1 && entry.year <= 9999 && entry.month >= 1 && entry.month <= 12 && entry.day >= 1 &&
         entry.day <= 31 && entry.hour <= 23 && entry.minute <= 59;
}

bool validKind(char kind) { return kind == 'I' || kind == 'O'; }

bool validEvent(char event, int version) {
  if (event == kEntryMissing) return version >= 3;
  return event == kEntryTaken || event == kEntryStale || event == kEntryRefused;
}

// The counts that an entry of that event may carry: from version 4 on, none of a QRO
// (a node counts no lists missing and none late).
bool validCount(const TakenPacket& entry, int version) {
  if (version < 3 || entry.event == kEntryStale) return entry.count == 0;
  // Only version 4 refuses a missing entry of kind 'O'; a version 3 file holding one is still
  // read.
  if (version >= 4 && entry.kind == 'O') return entry.count == 0 && entry.event != kEntryMissing;
  if (entry.event == kEntryMissing) return entry.count >= 1 && entry.count <= kMostMissing && entry.hash == 0;
  // What is left is a taken or refused packet, whose count is just the late mark, 0 or 1.
  return entry.count <= 1;
}

// The serial field: its characters, then zero bytes only.
std::optional<std::string> serialField(std::string_view field) {
  const size_t end = field.find('\0');
  std::string_view text = field.substr(0, end);
  // A character after the first zero byte makes the field invalid: setSerial could not keep it,
  // and the entry would be written back changed.
  if (end != std::string_view::npos && field.find_first_not_of('\0', end) != std::string_view::npos) return std::nullopt;
  return std::string(text);
}

// The record length of a version.
int recordLengthOf(int version) {
  if (version == 1) return kPacketHistoryVersion1RecordLength;
  return version >= 4 ? kPacketHistoryRecordLength : kPacketHistoryVersion3RecordLength;
}

}  // namespace

// On 2 January 1970 at 01:05 this is 1 * 1440 + 60 + 5 = 1505.
int64_t TakenPacket::minuteOf() const { return dayNumber(year, month, day) * 1440 + hour * 60 + minute; }

std::string TakenPacket::serialText() const {
  // A serial of four characters fills the array with no zero byte after it, so the view needs its
  // length given.
  const std::string_view field(serial.data(), serial.size());
  return std::string(field.substr(0, field.find('\0')));
}

void TakenPacket::setSerial(std::string_view text) {
  // Cleared first, so that a shorter serial leaves no characters of the one before it.
  serial.fill('\0');
  text.substr(0, kSerialLength).copy(serial.data(), kSerialLength);
}

std::string TakenPacket::toBytes() const {
  std::string bytes(kPacketHistoryRecordLength, '\0');
  writeInt16(bytes, 0, node);
  bytes[2] = kind;
  bytes[3] = event;
  bytes.replace(4, kSerialLength, serial.data(), kSerialLength);
  writeInt16(bytes, 8, year);
  bytes[10] = static_cast<char>(month);
  bytes[11] = static_cast<char>(day);
  bytes[12] = static_cast<char>(hour);
  bytes[13] = static_cast<char>(minute);
  writeInt16(bytes, 14, static_cast<int16_t>(count));
  writeUint64(bytes, 16, hash);
  // Zone and net stand after the hash, so the first 24 bytes are laid out as in version 3 and
  // fromBytes reads both at the same offsets.
  writeInt16(bytes, 24, zone);
  writeInt16(bytes, 26, net);
  return bytes;
}

std::optional<TakenPacket> TakenPacket::fromBytes(std::string_view bytes, int version) {
  // The exact length keeps every offset read below within the bytes.
  if (bytes.size() != static_cast<size_t>(recordLengthOf(version))) return std::nullopt;
  TakenPacket entry;
  entry.node = readInt16(bytes, 0);
  if (version >= 4) {
    entry.zone = readInt16(bytes, 24);
    entry.net = readInt16(bytes, 26);
  }
  entry.kind = bytes[2];
  entry.event = bytes[3];
  std::optional<std::string> serial = serialField(bytes.substr(4, kSerialLength));
  if (!serial) return std::nullopt;
  entry.setSerial(*serial);
  entry.year = readInt16(bytes, 8);
  entry.month = static_cast<unsigned char>(bytes[10]);
  entry.day = static_cast<unsigned char>(bytes[11]);
  entry.hour = static_cast<unsigned char>(bytes[12]);
  entry.minute = static_cast<unsigned char>(bytes[13]);
  // Read as signed and turned back to unsigned: the bytes FF FF become 65535, which validCount
  // refuses.
  entry.count = static_cast<uint16_t>(readInt16(bytes, 14));
  entry.hash = readUint64(bytes, 16);
  if (!validKind(entry.kind) || !validEvent(entry.event, version) || !validCount(entry, version)) return std::nullopt;
  if (!validDate(entry)) return std::nullopt;
  return entry;
}

std::optional<TakenPacket> TakenPacket::fromVersion1Bytes(std::string_view bytes) {
  if (bytes.size() != static_cast<size_t>(kPacketHistoryVersion1RecordLength)) return std::nullopt;
  // What version 1 does not store keeps its default: a taken packet, at 00:00, with no serial,
  // count 0, zone and net 0.
  TakenPacket entry;
  entry.node = readInt16(bytes, 0);
  entry.kind = bytes[2];
  entry.year = readInt16(bytes, 4);
  entry.month = static_cast<unsigned char>(bytes[6]);
  entry.day = static_cast<unsigned char>(bytes[7]);
  entry.hash = readUint64(bytes, 8);
  if (!validKind(entry.kind) || bytes[3] != '\0' || !validDate(entry)) return std::nullopt;
  return entry;
}

std::string historySerial(std::string_view name) {
  // "QRI00012.007" gives "007"; a name of eight characters or fewer gives an empty serial.
  std::string_view rest = name.size() > kStemLength ? name.substr(kStemLength) : std::string_view();
  if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  std::string serial = upperAscii(rest.substr(0, kSerialLength));
  // A zero byte ends the field; a name read from a listing holds none.
  return serial.substr(0, serial.find('\0'));
}

PacketHistory parsePacketHistory(std::string_view bytes) {
  PacketHistory history;
  history.found = true;
  // The version is told by the header: its tag, then the version and record length it names.
  history.damaged = true;
  // `damaged` is set beforehand, and only a header equal byte for byte, its zero bytes included,
  // can clear it. A file shorter than the header matches no version.
  for (int version : {1, kPacketHistoryVersion2, kPacketHistoryVersion3, kPacketHistoryVersion}) {
    const int length = recordLengthOf(version);
    if (bytes.substr(0, static_cast<size_t>(length)) != headerBytes(version, length)) continue;
    history.version = version;
    // The header counts as one record: in version 4, 84 bytes are a header and two entries, while
    // 90 leave 6 over and are damaged.
    history.damaged = bytes.size() % static_cast<size_t>(length) != 0;
    break;
  }
  if (history.damaged) return history;
  const size_t record = static_cast<size_t>(recordLengthOf(history.version));
  // The matched header is at least one record, so the subtraction cannot go below zero.
  history.entries.reserve(bytes.size() / record - 1);
  for (size_t at = record; at < bytes.size(); at += record) {
    const std::string_view field = bytes.substr(at, record);
    std::optional<TakenPacket> entry = history.version == 1 ? TakenPacket::fromVersion1Bytes(field)
                                                            : TakenPacket::fromBytes(field, history.version);
    if (!entry) {
      history.damaged = true;
      // The header is record 0, so an entry at byte 56 of 28-byte records is number 2.
      history.damagedEntry = at / record;
      history.entries.clear();
      return history;
    }
    history.entries.push_back(*entry);
  }
  return history;
}

PacketHistory readPacketHistory(FileSystem& files, std::string_view path) {
  PacketHistory history;
  std::optional<FileSystem::Handle> opened = files.openListed(path);
  if (!opened) return history;
  RecordFile file(files, *opened, 1);
  const int64_t length = file.length();
  // `found` stays false here, so such a file looks to the caller like a missing one.
  if (!holdsContent(length)) {
    file.close();
    return history;
  }
  // Checked before the read, so that an oversized file is not loaded into memory.
  if (length > kMostHistoryBytes) {
    file.close();
    history.found = true;
    history.damaged = true;
    return history;
  }
  const std::string bytes = file.readBytes(0, static_cast<size_t>(length));
  file.close();
  return parsePacketHistory(bytes);
}

std::string packetHistoryBytes(const std::vector<TakenPacket>& entries) {
  // The entries are written in the order given; sorting them by board is left to the caller.
  std::string bytes = headerBytes(kPacketHistoryVersion, kPacketHistoryRecordLength);
  for (const TakenPacket& entry : entries) bytes += entry.toBytes();
  return bytes;
}

uint64_t packetHash(std::string_view bytes) {
  // The hashes are stored in the file, so another start value or multiplier would match none of
  // those already written. The product wraps modulo 2^64, as FNV-1a intends.
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    // Without the cast a byte above 127 could be sign-extended and flip the upper bits as well.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

int64_t dayNumber(int year, int month, int day) {
  // Days from civil, counting years from March so that the leap day ends a year.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Division truncates toward zero; taking off 399 first rounds negative years down to their era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  // Days before the month, counted from March: 0 for March, (153 + 2) / 5 = 31 for April, 308 / 5
  // = 61 for May.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1 January 1970, era 4 and day 135080 of it give
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace qrb
