#include "records/packet_history.h"

#include "records/byte_fields.h"
#include "platform/record_file.h"

namespace qrb {
namespace {

constexpr std::string_view kHeaderTag = "QRB-DUPE";
// A history larger than this is not one this program wrote (a million entries).
constexpr int64_t kMostHistoryBytes = int64_t{16} << 20;

std::string headerBytes() {
  std::string header(kPacketHistoryRecordLength, '\0');
  header.replace(0, kHeaderTag.size(), kHeaderTag);
  writeInt16(header, 8, kPacketHistoryVersion);
  writeInt16(header, 10, kPacketHistoryRecordLength);
  return header;
}

}  // namespace

std::string TakenPacket::toBytes() const {
  std::string bytes(kPacketHistoryRecordLength, '\0');
  writeInt16(bytes, 0, node);
  bytes[2] = kind;
  writeInt16(bytes, 4, static_cast<int16_t>(year));
  bytes[6] = static_cast<char>(month);
  bytes[7] = static_cast<char>(day);
  for (int i = 0; i < 8; ++i) bytes[8 + i] = static_cast<char>((hash >> (8 * i)) & 0xFF);
  return bytes;
}

std::optional<TakenPacket> TakenPacket::fromBytes(std::string_view bytes) {
  if (bytes.size() != static_cast<size_t>(kPacketHistoryRecordLength)) return std::nullopt;
  TakenPacket entry;
  entry.node = readInt16(bytes, 0);
  entry.kind = bytes[2];
  entry.year = readInt16(bytes, 4);
  entry.month = static_cast<unsigned char>(bytes[6]);
  entry.day = static_cast<unsigned char>(bytes[7]);
  for (int i = 0; i < 8; ++i) entry.hash |= uint64_t{static_cast<unsigned char>(bytes[8 + i])} << (8 * i);
  if ((entry.kind != 'I' && entry.kind != 'O') || bytes[3] != '\0') return std::nullopt;
  if (entry.year < 1980 || entry.year > 9999 || entry.month < 1 || entry.month > 12 || entry.day < 1 ||
      entry.day > 31) {
    return std::nullopt;
  }
  return entry;
}

PacketHistory parsePacketHistory(std::string_view bytes) {
  PacketHistory history;
  history.found = true;
  if (bytes.size() % kPacketHistoryRecordLength != 0 || bytes.substr(0, kPacketHistoryRecordLength) != headerBytes()) {
    history.damaged = true;
    return history;
  }
  for (size_t at = kPacketHistoryRecordLength; at < bytes.size(); at += kPacketHistoryRecordLength) {
    std::optional<TakenPacket> entry = TakenPacket::fromBytes(bytes.substr(at, kPacketHistoryRecordLength));
    if (!entry) {
      history.damaged = true;
      history.entries.clear();
      return history;
    }
    history.entries.push_back(*entry);
  }
  return history;
}

PacketHistory readPacketHistory(FileSystem& files, std::string_view path) {
  PacketHistory history;
  if (!files.exists(path)) return history;
  RecordFile file(files, path, kPacketHistoryRecordLength, Access::Shared);
  const int64_t length = file.length();
  if (!holdsContent(length)) {
    file.close();
    return history;
  }
  if (length > kMostHistoryBytes || length % kPacketHistoryRecordLength != 0) {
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
  std::string bytes = headerBytes();
  for (const TakenPacket& entry : entries) bytes += entry.toBytes();
  return bytes;
}

uint64_t packetHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

int64_t dayNumber(int year, int month, int day) {
  // Days from civil, counting years from March so that the leap day ends a year.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace qrb
