// ScoreRecord: the 74-byte record every list of scores is made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr int kScoreRecordLength = 74;

// Texts are code page 437, blank-padded to their widths, without a terminator.
struct ScoreRecord {
  std::string leadText;    // 10 bytes, carried along unchanged
  std::string bbsName;     // 25 bytes
  std::string playerName;  // 35 bytes
  int32_t score = 0;

  // The record from 74 bytes (missing bytes read as zero).
  static ScoreRecord fromBytes(std::string_view bytes);
  // The 74 bytes: each text padded with blanks to its width or cut at it.
  std::string toBytes() const;
};

// Score records (whole ones, and a last one cut short) with every control byte (0x01 to
// 0x1F and 0x7F) inside the text of a BBS or player name replaced by '?': a name reaches
// the game of every board, and through it every caller's terminal, so it carries no
// command. The padding after a name's text (blanks and NULs), the lead text, the score
// and all-zero records stay byte for byte.
std::string withCleanNames(std::string_view records);

}  // namespace qrb
