// ConfigRecord: the 506-byte record of QRB-IBBS.CFG.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr int kConfigRecordLength = 506;
inline constexpr const char* kConfigFileName = "QRB-IBBS.CFG";

// A text field of the record: its offset and width in bytes.
struct ConfigField {
  int offset;
  int width;
};

namespace config {
inline constexpr ConfigField ownAddress{0, 35};
inline constexpr ConfigField routeTo{35, 35};
inline constexpr ConfigField gameDirectory{70, 60};
inline constexpr ConfigField ibbsDirectory{130, 60};
inline constexpr ConfigField dataDirectory{190, 60};
inline constexpr ConfigField netmailDirectory{250, 60};
inline constexpr ConfigField inboundDirectory{310, 60};
inline constexpr ConfigField logDirectory{370, 60};
inline constexpr ConfigField sysopName{439, 33};
inline constexpr ConfigField bbsName{472, 34};
inline constexpr int attachFlag = 430;
inline constexpr int reserved = 431;
inline constexpr int coordinatorFlag = 432;
inline constexpr int zone = 433;
inline constexpr int net = 435;
inline constexpr int node = 437;
}  // namespace config

// The value of a flag byte that means on; every other value means off.
inline constexpr unsigned char kFlagOn = 5;

class ConfigRecord {
 public:
  ConfigRecord() { bytes_.fill(0); }
  // A record from the bytes of a file; missing bytes read as zero, extra bytes are ignored.
  static ConfigRecord fromBytes(std::string_view bytes);
  std::string bytes() const { return std::string(bytes_.begin(), bytes_.end()); }

  // The whole field, trailing blanks included.
  std::string field(ConfigField f) const;
  // The field with its trailing blanks removed.
  std::string text(ConfigField f) const;
  // Stores a text padded with blanks to the field width, or cut at it.
  void setText(ConfigField f, std::string_view text);
  unsigned char byteAt(int offset) const { return static_cast<unsigned char>(bytes_[offset]); }
  void setByte(int offset, unsigned char value) { bytes_[offset] = static_cast<char>(value); }
  int16_t int16At(int offset) const;
  void setInt16(int offset, int16_t value);
  bool flagOn(int offset) const { return byteAt(offset) == kFlagOn; }

  // The setup stores the own address twice, as typed and as its three numbers, which
  // name the board's packets and messages. Nothing when the text is a zone:net/node
  // address and the numbers are its numbers; otherwise why not, for example "Your
  // Network Address (setup letter A) reads 1:100/3, but the numbers stored with it are
  // 8193:8292/8195" (a record edited by hand).
  std::optional<std::string> ownAddressFault() const;

 private:
  std::array<char, kConfigRecordLength> bytes_;
};

// Why a file of `length` bytes holds no configuration record, for example "holds 300
// bytes, the configuration record is 506".
std::string shortConfigText(int64_t length);

}  // namespace qrb
