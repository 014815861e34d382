/*
 * Turns a high score into its fixed 64 bytes and back, with the score at offset 60 behind the two
 * names.
 */
#include "records/high_score_record.h"

#include "records/byte_fields.h"

namespace qrb {

HighScoreRecord HighScoreRecord::fromBytes(std::string_view bytes) {
  std::string b(bytes.substr(0, kHighScoreLength));
  b.resize(kHighScoreLength, '\0');
  return HighScoreRecord{b.substr(0, 25), b.substr(25, 35), readInt32(b, 60)};
}

std::string HighScoreRecord::toBytes() const {
  // The four zero bytes make room for writeInt32 to fill.
  std::string b = fixedText(bbsName, 25) + fixedText(playerName, 35) + std::string(4, '\0');
  writeInt32(b, 60, score);
  return b;
}

}  // namespace qrb
