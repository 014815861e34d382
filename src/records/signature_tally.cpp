/*
 * Converts between the tally file and a list of entries, both ways through the same 12-byte
 * layout. Reading is all or nothing: one entry with an unknown kind or event, or a month or day
 * out of range, makes the whole file unusable.
 */
#include "records/signature_tally.h"

#include "records/byte_fields.h"

namespace qrb {

std::optional<std::vector<TallyEntry>> tallyFromBytes(std::string_view bytes) {
  // An empty file passes and gives an empty list, which is not the same as nothing.
  if (bytes.size() % kSignatureTallyLength != 0) return std::nullopt;
  std::vector<TallyEntry> entries;
  for (size_t at = 0; at < bytes.size(); at += kSignatureTallyLength) {
    TallyEntry e;
    e.zone = readInt16(bytes, at);
    e.net = readInt16(bytes, at + 2);
    e.node = readInt16(bytes, at + 4);
    e.kind = bytes[at + 6];
    e.event = bytes[at + 7];
    e.year = readInt16(bytes, at + 8);
    e.month = static_cast<uint8_t>(bytes[at + 10]);
    e.day = static_cast<uint8_t>(bytes[at + 11]);
    if ((e.kind != 'I' && e.kind != 'O') || (e.event != kTallyUnsigned && e.event != kTallyBadSignature) ||
        e.month < 1 || e.month > 12 || e.day < 1 || e.day > 31) {
      return std::nullopt;
    }
    entries.push_back(e);
  }
  return entries;
}

std::string tallyToBytes(const std::vector<TallyEntry>& entries) {
  std::string out;
  for (const TallyEntry& e : entries) {
    // Offsets 0 to 11 fill the whole record and must match those tallyFromBytes reads.
    std::string b(kSignatureTallyLength, '\0');
    writeInt16(b, 0, e.zone);
    writeInt16(b, 2, e.net);
    writeInt16(b, 4, e.node);
    b[6] = e.kind;
    b[7] = e.event;
    writeInt16(b, 8, e.year);
    b[10] = static_cast<char>(e.month);
    b[11] = static_cast<char>(e.day);
    out += b;
  }
  return out;
}

}  // namespace qrb
