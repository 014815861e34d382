// The SAUCE record that ANSI and ASCII art files carry at their end, after an
// end-of-file byte: title, author, group, date, size and the shape of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace qrb::view {

inline constexpr size_t kSauceLength = 128;
inline constexpr char kEndOfFile = 0x1A;

enum class SauceFileType : uint8_t { Ascii = 0, Ansi = 1 };

struct SauceFields {
  std::string title;   // code page 437, cut at 35
  std::string author;  // cut at 20
  std::string group;   // cut at 20
  DateTime date;
  uint32_t fileSize = 0;  // bytes of the art before the end-of-file byte
  SauceFileType fileType = SauceFileType::Ansi;
  uint16_t width = 80;
  uint16_t lines = 0;
};

// The 128 bytes of the record; no comment block, flags 0 (iCE colour off), font "IBM VGA".
std::string sauceRecord(const SauceFields& fields);

// The art followed by the end-of-file byte and its SAUCE record.
std::string withSauce(std::string_view art, SauceFields fields);

}  // namespace qrb::view
