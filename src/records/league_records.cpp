// The records of the node list and of the league index.
#include "records/league_records.h"

#include "records/byte_fields.h"
#include "platform/dos_path.h"

namespace qrb {

NodeRecord NodeRecord::fromBytes(std::string_view bytes) {
  std::string b(bytes.substr(0, kNodeRecordLength));
  b.resize(kNodeRecordLength, '\0');
  NodeRecord r;
  r.zone = readInt16(b, 0);
  r.net = readInt16(b, 2);
  r.node = readInt16(b, 4);
  r.bbsName = b.substr(6, 35);
  return r;
}

int16_t NodeRecord::nodeOf(std::string_view bytes) {
  // Too short to hold the node field whole, so fromBytes fills up with zeros first; longer input
  // skips that copy of the record.
  if (bytes.size() < 6) return fromBytes(bytes).node;
  return readInt16(bytes, 4);
}

std::string NodeRecord::toBytes() const {
  std::string b(6, '\0');
  writeInt16(b, 0, zone);
  writeInt16(b, 2, net);
  writeInt16(b, 4, node);
  // The name follows the three 16-bit numbers at offset 6, where fromBytes reads it.
  return b + fixedText(bbsName, 35);
}

LeagueKeyRecord LeagueKeyRecord::fromBytes(std::string_view bytes) {
  std::string b(bytes.substr(0, kLeagueKeyLength));
  b.resize(kLeagueKeyLength, '\0');
  return LeagueKeyRecord{b};
}

std::string LeagueKeyRecord::toBytes() const { return fixedText(bbsKey, kLeagueKeyLength); }

std::string ownBoardKey(std::string_view configuredName) {
  // Trimming comes before the cut, so a long name whose 25th character is a blank keeps that blank
  // in its key.
  return upperAscii(trimRight(configuredName)).substr(0, kLeagueKeyLength);
}

}  // namespace qrb
