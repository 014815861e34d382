#include "records/config_record.h"

#include <algorithm>

namespace qrb {

ConfigRecord ConfigRecord::fromBytes(std::string_view bytes) {
  ConfigRecord record;
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kConfigRecordLength), record.bytes_.begin());
  return record;
}

std::string ConfigRecord::field(ConfigField f) const {
  return std::string(bytes_.begin() + f.offset, bytes_.begin() + f.offset + f.width);
}

std::string ConfigRecord::text(ConfigField f) const {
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
  auto lo = static_cast<uint16_t>(byteAt(offset));
  auto hi = static_cast<uint16_t>(byteAt(offset + 1));
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void ConfigRecord::setInt16(int offset, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  bytes_[offset] = static_cast<char>(v & 0xFF);
  bytes_[offset + 1] = static_cast<char>(v >> 8);
}

}  // namespace qrb
