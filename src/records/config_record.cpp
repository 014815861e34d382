/*
 * Keeps the record as raw bytes and decodes a field each time it is asked for, so bytes that no
 * setter touches go back out as they came in. Texts are padded with blanks and numbers are
 * little-endian 16-bit values. Offsets are not checked against the record length, so callers must
 * pass ones that lie inside it.
 */
#include "records/config_record.h"

#include <algorithm>

#include "records/address_form.h"
#include "records/byte_fields.h"

namespace qrb {
namespace {

std::string shownAddress(int zone, int net, int node) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
}

}  // namespace

ConfigRecord ConfigRecord::fromBytes(std::string_view bytes) {
  ConfigRecord record;
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kConfigRecordLength), record.bytes_.begin());
  return record;
}

std::string ConfigRecord::field(ConfigField f) const {
  return std::string(bytes_.begin() + f.offset, bytes_.begin() + f.offset + f.width);
}

std::string ConfigRecord::text(ConfigField f) const {
  // Only blanks are removed: a field that was never filled holds zero bytes and comes back at full
  // width, not empty.
  std::string s = field(f);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void ConfigRecord::setText(ConfigField f, std::string_view text) {
  for (int i = 0; i < f.width; ++i) {
    bytes_[f.offset + i] = static_cast<size_t>(i) < text.size() ? text[i] : ' ';
  }
}

int16_t ConfigRecord::int16At(int offset) const {
  return readInt16(std::string_view(bytes_.data(), bytes_.size()), static_cast<size_t>(offset));
}

void ConfigRecord::setInt16(int offset, int16_t value) {
  std::string field(2, '\0');
  writeInt16(field, 0, value);
  bytes_[offset] = field[0];
  bytes_[offset + 1] = field[1];
}

std::optional<std::string> ConfigRecord::ownAddressFault() const {
  const std::string typed = text(config::ownAddress);
  const std::string letter = "Your Network Address (setup letter A) ";
  // Signs are accepted because the stored numbers are signed too: "1:234/-5" agrees with a stored
  // node of -5. A point has no stored number and is not compared, so "1:234/5.6" agrees with node
  // 5.
  std::optional<AddressParts> parts = signedAddress(typed);
  if (!parts) return letter + "\"" + typed + "\" is not a zone:net/node address";
  const int zone = int16At(config::zone), net = int16At(config::net), node = int16At(config::node);
  if (parts->zone == zone && parts->net == net && parts->node == node) return std::nullopt;
  return letter + "reads " + shownAddress(parts->zone, parts->net, parts->node) +
         ", but the numbers stored with it are " + shownAddress(zone, net, node);
}

std::string shortConfigText(int64_t length) {
  return "holds " + std::to_string(length) + (length == 1 ? " byte" : " bytes") + ", the configuration record is " +
         std::to_string(kConfigRecordLength);
}

}  // namespace qrb
