// The SAUCE record that ANSI and ASCII art files carry at their end, after an
// end-of-file byte: title, author, group, date, size and the shape of the text.
#pragma once

#include <cstdint>
#include <optional>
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

// A SAUCE record as a file holds it: the texts as their bytes (code page 437, padded),
// the numbers as they are, whatever wrote them.
struct ReadSauce {
  std::string title, author, group;
  std::string date;  // CCYYMMDD
  uint32_t fileSize = 0;
  uint8_t dataType = 0, fileType = 0;
  uint16_t width = 0, lines = 0;
  uint8_t comments = 0, flags = 0;
  std::string font;
};

// The SAUCE record in the last 128 bytes of a file, nothing when they hold none (they
// must begin with "SAUCE00").
std::optional<ReadSauce> readSauce(std::string_view file);

}  // namespace qrb::view
