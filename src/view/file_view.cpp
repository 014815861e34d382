/*
 * Divides a length into whole records and leftover bytes, and words counts and the leftover error
 * for the views. The record length must not be 0; 130 bytes in 64-byte records give 2 records and
 * 2 trailing bytes.
 */
#include "view/file_view.h"

namespace qrb::view {

RecordSplit splitRecords(size_t length, size_t recordLength) {
  return RecordSplit{length / recordLength, length % recordLength};
}

std::string trailingError(const RecordSplit& split, size_t recordLength) {
  if (split.trailing == 0) return "";
  return countText(split.trailing, "byte follows", "bytes follow") + " the last whole " +
         std::to_string(recordLength) + "-byte record (the file is cut short or damaged)";
}

std::string countText(size_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace qrb::view
