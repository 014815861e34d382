// HighScoreRecord: the all-time global high score of QRB-IBBS.GHS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr int kHighScoreLength = 64;
inline constexpr const char* kHighScoreName = "QRB-IBBS.GHS";

// The all-time best score, the first 64 bytes of QRB-IBBS.GHS.
struct HighScoreRecord {
  std::string bbsName;     // 25 bytes
  std::string playerName;  // 35 bytes
  int32_t score = 0;

  // Missing bytes read as zero.
  static HighScoreRecord fromBytes(std::string_view bytes);
  std::string toBytes() const;
};

}  // namespace qrb
