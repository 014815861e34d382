/*
 * Turns field values into record bytes by tables of offset, width and kind: the builders for
 * single record types pass their values to layoutBytes, which encodes each field and lays it over
 * a zeroed record. Values are matched to fields by position, so a change to a table's field order
 * must be carried into its callers. In these four tables the fields adjoin and fill the record, as
 * in 10 + 25 + 35 + 4 = 74.
 */
#include "support/record_layouts.h"

#include <stdexcept>

namespace qrb::test {

// Functions rather than globals: fixtures made while the tests are registered use them.
const RecordLayout& scoreLayout() {
  static const RecordLayout layout{74, {{0, 10, false}, {10, 25, false}, {35, 35, false}, {70, 4, true}}};
  return layout;
}

const RecordLayout& nodeLayout() {
  static const RecordLayout layout{41, {{0, 2, true}, {2, 2, true}, {4, 2, true}, {6, 35, false}}};
  return layout;
}

const RecordLayout& highScoreLayout() {
  static const RecordLayout layout{64, {{0, 25, false}, {25, 35, false}, {60, 4, true}}};
  return layout;
}

const RecordLayout& leagueKeyLayout() {
  static const RecordLayout layout{25, {{0, 25, false}}};
  return layout;
}

// Low byte first: 1007 (0x3EF) in 4 bytes gives EF 03 00 00. Bits above the width are dropped.
std::string littleEndian(int64_t value, size_t width) {
  std::string bytes;
  auto bits = static_cast<uint64_t>(value);
  for (size_t k = 0; k < width; ++k) bytes += static_cast<char>((bits >> (8 * k)) & 0xFF);
  return bytes;
}

// The loop starts at the highest byte, and at() throws when the bytes end too soon. Flipping the
// sign bit and subtracting its weight extends the sign: FF FF is 65535, becomes 32767 and, less
// 32768, gives -1.
int64_t signedLittleEndian(std::string_view bytes, size_t offset, size_t width) {
  uint64_t bits = 0;
  for (size_t k = width; k-- > 0;) bits = (bits << 8) | static_cast<unsigned char>(bytes.at(offset + k));
  const uint64_t sign = uint64_t{1} << (8 * width - 1);
  return static_cast<int64_t>(bits ^ sign) - static_cast<int64_t>(sign);
}

std::string blankPadded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string layoutBytes(const RecordLayout& layout, const std::vector<FieldValue>& values) {
  if (values.size() != layout.fields.size()) throw std::logic_error("one value for every field of the layout");
  std::string bytes(layout.length, '\0');
  for (size_t i = 0; i < values.size(); ++i) {
    const LayoutField& field = layout.fields[i];
    // std::get throws when the type of the value does not match the kind of the field.
    const std::string value = field.integer ? littleEndian(std::get<int64_t>(values[i]), field.width)
                                            : blankPadded(std::get<std::string>(values[i]), field.width);
    // The value has exactly the field's width, so the record keeps its length and the later
    // offsets stay right.
    bytes.replace(field.offset, field.width, value);
  }
  return bytes;
}

std::string nodeBytes(int zone, int net, int node, const std::string& bbs) {
  return layoutBytes(nodeLayout(), {int64_t{zone}, int64_t{net}, int64_t{node}, bbs});
}

std::string highScoreBytes(const std::string& bbs, const std::string& player, int32_t score) {
  return layoutBytes(highScoreLayout(), {bbs, player, int64_t{score}});
}

std::string keyBytes(const std::string& bbs) { return layoutBytes(leagueKeyLayout(), {bbs}); }

}  // namespace qrb::test
