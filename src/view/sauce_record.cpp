#include "view/sauce_record.h"

#include <cstdio>

#include "view/bulletin_text.h"

namespace qrb::view {
namespace {

void put(std::string& record, size_t offset, std::string_view bytes) { record.replace(offset, bytes.size(), bytes); }

void putLittleEndian(std::string& record, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t littleEndianAt(std::string_view record, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
  return value;
}

}  // namespace

std::string sauceRecord(const SauceFields& f) {
  std::string record(kSauceLength, '\0');
  put(record, 0, "SAUCE00");
  put(record, 7, padRight(bulletinText(f.title), 35));
  put(record, 42, padRight(bulletinText(f.author), 20));
  put(record, 62, padRight(bulletinText(f.group), 20));
  char date[16];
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

std::optional<ReadSauce> readSauce(std::string_view file) {
  if (file.size() < kSauceLength) return std::nullopt;
  const std::string_view r = file.substr(file.size() - kSauceLength);
  if (r.substr(0, 7) != "SAUCE00") return std::nullopt;
  ReadSauce sauce;
  sauce.title = std::string(r.substr(7, 35));
  sauce.author = std::string(r.substr(42, 20));
  sauce.group = std::string(r.substr(62, 20));
  sauce.date = std::string(r.substr(82, 8));
  sauce.fileSize = littleEndianAt(r, 90, 4);
  sauce.dataType = static_cast<uint8_t>(r[94]);
  sauce.fileType = static_cast<uint8_t>(r[95]);
  sauce.width = static_cast<uint16_t>(littleEndianAt(r, 96, 2));
  sauce.lines = static_cast<uint16_t>(littleEndianAt(r, 98, 2));
  sauce.comments = static_cast<uint8_t>(r[104]);
  sauce.flags = static_cast<uint8_t>(r[105]);
  sauce.font = std::string(r.substr(106, 22));
  return sauce;
}

std::string withSauce(std::string_view art, SauceFields fields) {
  fields.fileSize = static_cast<uint32_t>(art.size());
  std::string out(art);
  out += kEndOfFile;
  out += sauceRecord(fields);
  return out;
}

}  // namespace qrb::view
