// ScoreRecord and score lists: the 74-byte record every list of scores is made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct RunState;
class RecordFile;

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

// Advances PACKET.CTL (001 to 999, then 001 again) and gives the serial text. Sets no
// checkpoint: the caller's stays current.
std::string nextPacketSerial(RunState& state);

// Copies QUORBA.IBT of the game folder into a new QRB-IBBS.TMP, with the configured BBS
// name in every record; tmpCode guards the work file, ibtCode the local list.
void stampLocalScores(RunState& state, std::string_view tmpCode, std::string_view ibtCode);

// Puts the whole records of an open score list in place of TOP-IBBS.DAT of the game
// folder, under the given checkpoint code; closes the source.
void installTopList(RunState& state, RecordFile& source, std::string_view code);
// The same for records already read.
void installTopList(RunState& state, std::string_view records, std::string_view code);

}  // namespace qrb
