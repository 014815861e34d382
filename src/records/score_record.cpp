#include "records/score_record.h"

namespace qrb {

std::string fixedText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

int32_t readInt32(std::string_view b, size_t o) {
  uint32_t v = 0;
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

ScoreRecord ScoreRecord::fromBytes(std::string_view bytes) {
  std::string b(bytes.substr(0, kScoreRecordLength));
  b.resize(kScoreRecordLength, '\0');
  ScoreRecord r;
  r.leadText = b.substr(0, 10);
  r.bbsName = b.substr(10, 25);
  r.playerName = b.substr(35, 35);
  r.score = readInt32(b, 70);
  return r;
}

std::string ScoreRecord::toBytes() const {
  std::string b = fixedText(leadText, 10) + fixedText(bbsName, 25) + fixedText(playerName, 35) + "    ";
  writeInt32(b, 70, score);
  return b;
}

std::string packetTemplate(std::string_view prefix, std::string_view serial) {
  return std::string(prefix) + "00000." + std::string(serial);
}

std::string writeNodeIntoName(std::string_view name, int node) {
  std::string out(name);
  std::string digits = std::to_string(node);
  size_t start = 8 - digits.size();
  out.replace(start, digits.size(), digits);
  return out;
}

}  // namespace qrb
