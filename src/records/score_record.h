// ScoreRecord: the 74-byte record every list of scores is made of, and the byte helpers
// of the record files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr int kScoreRecordLength = 74;

inline constexpr const char* kLocalListName = "QUORBA.IBT";
inline constexpr const char* kNewsFlagName = "QUORBA.PLK";
inline constexpr const char* kTopListName = "TOP-IBBS.DAT";
inline constexpr const char* kWorkListName = "QRB-IBBS.TMP";
inline constexpr const char* kPacketSerialName = "PACKET.CTL";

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

// Stores a text into a fixed-width field: padded with blanks, or cut at the width.
std::string fixedText(std::string_view text, size_t width);

// Little-endian integers as the files store them.
int32_t readInt32(std::string_view bytes, size_t offset);
void writeInt32(std::string& bytes, size_t offset, int32_t value);
int16_t readInt16(std::string_view bytes, size_t offset);
void writeInt16(std::string& bytes, size_t offset, int16_t value);

// Packet names: the template prefix + "00000." + serial, then the node number's decimal
// text written over it so that it ends at character 8 (node 12, serial 007 gives
// QRO00012.007; node -5 gives QRO000-5.007).
std::string packetTemplate(std::string_view prefix, std::string_view serial);
std::string writeNodeIntoName(std::string_view name, int node);

}  // namespace qrb
