/*
 * Reads two fixed-width texts and a 32-bit score from one record, and puts the same values into a
 * table and a JSON object. Input that is too short returns with only the error set.
 */
#include "view/high_score_view.h"

#include "records/byte_fields.h"
#include "records/high_score_record.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

// The fields fill the record exactly: 25 bytes, 35 bytes and 4 bytes for the score.
constexpr size_t kHighScoreLength = 64;

}  // namespace

FileView viewHighScore(std::string_view bytes) {
  FileView view;
  // This check keeps all the reads below within the input and the subtraction for extra from
  // wrapping.
  if (bytes.size() < kHighScoreLength) {
    view.error = "holds " + countText(bytes.size(), "byte", "bytes") + ", the high score record needs " +
                 std::to_string(kHighScoreLength);
    return view;
  }
  std::string bbsName = shownText(bytes.substr(0, 25));
  std::string playerName = shownText(bytes.substr(25, 35));
  int32_t score = readInt32(bytes, 60);
  size_t extra = bytes.size() - kHighScoreLength;
  view.summary = "score " + std::to_string(score);

  TextTable table({{"Offset", Align::Right}, {"Field"}, {"Value"}});
  table.addRow({"0", "BBS name", bbsName});
  table.addRow({"25", "Player name", playerName});
  table.addRow({"60", "Score", std::to_string(score)});
  view.text = table.render();
  // Extra bytes are noted in the text and the JSON but leave view.error empty.
  if (extra > 0) view.text += "  " + countText(extra, "byte follows", "bytes follow") + " the record; they are never read.\n";

  view.json.set("bbsName", bbsName);
  view.json.set("playerName", playerName);
  view.json.set("score", static_cast<int64_t>(score));
  view.json.set("extraBytes", static_cast<int64_t>(extra));
  return view;
}

}  // namespace qrb::view
