/*
 * Builds the fixed 128-byte record by overwriting pieces of a zero-filled string at their offsets,
 * and appends it to the art after an end-of-file byte. Bytes that no piece covers stay zero.
 */
#include "view/sauce_record.h"

#include <cstdio>

#include "view/bulletin_text.h"

namespace qrb::view {
namespace {

// Replaces equal lengths, so the record keeps its size as long as a piece ends within it; one
// running past the end would lengthen it.
void put(std::string& record, size_t offset, std::string_view bytes) { record.replace(offset, bytes.size(), bytes); }

// Lowest byte first: 0x1234 in width 2 is stored as 34 12.
void putLittleEndian(std::string& record, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string sauceRecord(const SauceFields& f) {
  std::string record(kSauceLength, '\0');
  put(record, 0, "SAUCE00");
  put(record, 7, padRight(bulletinText(f.title), 35));
  put(record, 42, padRight(bulletinText(f.author), 20));
  put(record, 62, padRight(bulletinText(f.group), 20));
  char date[16];
  // The remainders bound the digits, so that the date fills its eight places: 7 March 2024 gives
  // "20240307".
  std::snprintf(date, sizeof date, "%04d%02d%02d", f.date.year % 10000, f.date.month % 100, f.date.day % 100);
  put(record, 82, std::string_view(date, 8));
  putLittleEndian(record, 90, f.fileSize, 4);
  record[94] = 1;  // data type: character
  record[95] = static_cast<char>(f.fileType);
  putLittleEndian(record, 96, f.width, 2);
  putLittleEndian(record, 98, f.lines, 2);
  // tinfo3, tinfo4, the comment count and the flags stay 0.
  put(record, 106, "IBM VGA");
  return record;
}

std::string withSauce(std::string_view art, SauceFields fields) {
  // Any size the caller set is replaced by that of the art, without the end-of-file byte; `fields`
  // is a copy, so the caller's stays as it was.
  fields.fileSize = static_cast<uint32_t>(art.size());
  std::string out(art);
  out += kEndOfFile;
  out += sauceRecord(fields);
  return out;
}

}  // namespace qrb::view
