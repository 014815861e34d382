/*
 * Writes and reads a fixed-length SAUCE record, the trailer that describes a piece of text art.
 * Both directions use the same byte offsets, so a field moved in one must move in the other.
 * withSauce fills in the size and joins art, end-of-file mark and record; readSauce looks for the
 * record in the last bytes of a file.
 */
#include "view/sauce_record.h"

#include <cstdio>

#include "records/byte_fields.h"
#include "view/bulletin_text.h"

namespace qrb::view {
namespace {

// Replaces as many bytes as it puts in, so the record keeps its length and later offsets hold.
void put(std::string& record, size_t offset, std::string_view bytes) { record.replace(offset, bytes.size(), bytes); }

}  // namespace

std::string sauceRecord(const SauceFields& f) {
  std::string record(kSauceLength, '\0');
  put(record, 0, "SAUCE00");
  put(record, 7, padRight(bulletinText(f.title), 35));
  put(record, 42, padRight(bulletinText(f.author), 20));
  put(record, 62, padRight(bulletinText(f.group), 20));
  char date[16];
  // The remainders cap the parts at 4, 2 and 2 digits, and zeros pad them (month 7 becomes 07),
  // which makes the 8 characters copied below.
  std::snprintf(date, sizeof date, "%04d%02d%02d", f.date.year % 10000, f.date.month % 100, f.date.day % 100);
  put(record, 82, std::string_view(date, 8));
  writeInt32(record, 90, static_cast<int32_t>(f.fileSize));
  record[94] = 1;  // data type: character
  record[95] = static_cast<char>(f.fileType);
  writeInt16(record, 96, static_cast<int16_t>(f.width));
  writeInt16(record, 98, static_cast<int16_t>(f.lines));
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
  sauce.fileSize = static_cast<uint32_t>(readInt32(r, 90));
  sauce.dataType = static_cast<uint8_t>(r[94]);
  sauce.fileType = static_cast<uint8_t>(r[95]);
  sauce.width = static_cast<uint16_t>(readInt16(r, 96));
  sauce.lines = static_cast<uint16_t>(readInt16(r, 98));
  sauce.comments = static_cast<uint8_t>(r[104]);
  sauce.flags = static_cast<uint8_t>(r[105]);
  sauce.font = std::string(r.substr(106, 22));
  return sauce;
}

std::string withSauce(std::string_view art, SauceFields fields) {
  // The size of the art alone, without the mark and the record added after it.
  fields.fileSize = static_cast<uint32_t>(art.size());
  std::string out(art);
  out += kEndOfFile;
  out += sauceRecord(fields);
  return out;
}

}  // namespace qrb::view
