/*
 * Converts between record bytes and values by shifting, so the result does not depend on the byte
 * order of the machine. The integer functions do not check the offset: the buffer must already
 * hold all bytes of the field, as the writers overwrite in place and never lengthen the string.
 */
#include "records/byte_fields.h"

namespace qrb {

std::string fixedText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

int32_t readInt32(std::string_view b, size_t o) {
  uint32_t v = 0;
  // Goes from the highest byte down: bytes 01 02 00 00 give 0x0201, which is 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[o + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

void writeInt32(std::string& b, size_t o, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[o + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int16_t readInt16(std::string_view b, size_t o) {
  auto v = static_cast<uint16_t>(static_cast<unsigned char>(b[o]) | (static_cast<unsigned char>(b[o + 1]) << 8));
  return static_cast<int16_t>(v);
}

void writeInt16(std::string& b, size_t o, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  b[o] = static_cast<char>(v & 0xFF);
  b[o + 1] = static_cast<char>(v >> 8);
}

uint64_t readUint64(std::string_view b, size_t o) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v |= uint64_t{static_cast<unsigned char>(b[o + i])} << (8 * i);
  return v;
}

void writeUint64(std::string& b, size_t o, uint64_t value) {
  for (size_t i = 0; i < 8; ++i) b[o + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace qrb
