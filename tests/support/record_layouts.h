// Test support: the byte layouts of the stored records, written out here from the file
// formats (offset and width of every field), apart from the program's own encoders, so
// that a fault in an encoder does not go into the fixtures as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qrb::test {

// A field: a text, blank-padded to its width (or cut), or a little-endian integer.
struct LayoutField {
  size_t offset;
  size_t width;
  bool integer;
};

struct RecordLayout {
  size_t length;
  std::vector<LayoutField> fields;
};

// The 74-byte score record: lead text, BBS name, player name, score.
const RecordLayout& scoreLayout();
// The 41-byte node record: zone, net, node, BBS name.
const RecordLayout& nodeLayout();
// The 64-byte global high score: BBS name, player name, score.
const RecordLayout& highScoreLayout();
// The 25-byte league key: the BBS name.
const RecordLayout& leagueKeyLayout();

using FieldValue = std::variant<std::string, int64_t>;

// A record of the layout with the values of its fields in their order; bytes that no
// field covers are zero.
std::string layoutBytes(const RecordLayout& layout, const std::vector<FieldValue>& values);

// A little-endian integer of `width` bytes, and the signed value of one read back.
std::string littleEndian(int64_t value, size_t width);
int64_t signedLittleEndian(std::string_view bytes, size_t offset, size_t width);
// A text blank-padded to `width` bytes, or cut there.
std::string blankPadded(const std::string& text, size_t width);

std::string nodeBytes(int zone, int net, int node, const std::string& bbs);
std::string highScoreBytes(const std::string& bbs, const std::string& player, int32_t score);
std::string keyBytes(const std::string& bbs);

}  // namespace qrb::test
