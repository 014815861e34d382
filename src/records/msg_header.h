// MsgHeader: the 190-byte stored-message header of FTS-0001, its date and its control lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

struct DateTime;

inline constexpr int kMsgHeaderLength = 190;

// The stored-message header. Texts are NUL-padded to their widths (and cut at them);
// integers are 16-bit little-endian.
struct MsgHeader {
  std::string fromUserName;  // 36 bytes
  std::string toUserName;    // 36
  std::string subject;       // 72: the attached file's path
  std::string dateTime;      // 20: "05 Mar 00  14:07:33" and a NUL
  int16_t timesRead = 0;
  int16_t destNode = 0;
  int16_t origNode = 0;
  int16_t cost = 0;
  int16_t origNet = 0;
  int16_t destNet = 0;
  int16_t destZone = 0;
  int16_t origZone = 0;
  int16_t destPoint = 0;
  int16_t origPoint = 0;
  int16_t replyTo = 0;
  int16_t attribute = 0;
  int16_t nextReply = 0;

  std::string toBytes() const;
};

// Attribute words: Private + FileAttached + KillSent + Local, and the same with Crash.
inline constexpr int16_t kHoldAttribute = 0x0191;
inline constexpr int16_t kCrashAttribute = 0x0193;
// The longest subject a header holds with its terminating NUL.
inline constexpr size_t kMaxSubjectLength = 71;

// The header's date and time: day, month name, two-digit year, two blanks, HH:MM:SS.
std::string messageDateTime(const DateTime& at);

// The four control lines that follow the header, each ended by LF and then CR.
std::string messageBody(std::string_view destinationText, std::string_view ownText);

}  // namespace qrb
