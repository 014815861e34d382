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

}  // namespace qrb
