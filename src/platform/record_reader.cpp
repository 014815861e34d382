/*
 * Serves records by number out of one buffer, which is refilled from the file whenever the asked
 * record lies outside it.
 */
#include "platform/record_reader.h"

#include <algorithm>

namespace qrb {

RecordReader::RecordReader(RecordFile& file, int64_t records, size_t chunkBytes)
    : file_(file),
      records_(records),
      chunkRecords_(std::max<int64_t>(1, static_cast<int64_t>(chunkBytes) / file.recordLength())) {}

std::string_view RecordReader::record(int64_t r) {
  const int64_t length = file_.recordLength();
  if (first_ == 0 || r < first_ || r >= first_ + static_cast<int64_t>(buffer_.size()) / length) {
    // With 100 records and chunks of 30, record 91 loads only 10; past the last record the clamp
    // still asks for one.
    int64_t count = std::clamp<int64_t>(records_ - r + 1, 1, chunkRecords_);
    buffer_ = file_.readBytes((r - 1) * length, static_cast<size_t>(count * length));
    first_ = r;
  }
  return std::string_view(buffer_).substr(static_cast<size_t>((r - first_) * length), static_cast<size_t>(length));
}

}  // namespace qrb
