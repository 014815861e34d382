#include "records/score_record.h"

#include "records/byte_fields.h"

namespace qrb {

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
