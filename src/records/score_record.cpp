#include "records/score_record.h"

#include <algorithm>

#include "platform/clean_text.h"
#include "records/byte_fields.h"

namespace qrb {

namespace {

// Replaces the control bytes of the field at [from, from + width) of a record but NUL:
// the NULs and blanks that pad it stay as they are.
void cleanNameField(std::string& records, size_t from, size_t width) {
  const size_t end = std::min(records.size(), from + width);
  for (size_t i = from; i < end; ++i) {
    const auto b = static_cast<unsigned char>(records[i]);
    if (b != 0 && isControlByte(b)) records[i] = '?';
  }
}

}  // namespace

std::string withCleanNames(std::string_view records) {
  std::string out(records);
  for (size_t at = 0; at < out.size(); at += kScoreRecordLength) {
    cleanNameField(out, at + 10, 25);
    cleanNameField(out, at + 35, 35);
  }
  return out;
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

}  // namespace qrb
