// RecordReader: a pass over the records of an open record file, read a chunk at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace qrb {

// Gives records 1 to `records` of the file as record-by-record reads would, but reads
// them through one buffer: a chunk of records is read when the pass first needs a record
// of it, so a read fails under whatever checkpoint is current at that record. Records
// beyond the end of the file read as zero bytes.
class RecordReader {
 public:
  RecordReader(RecordFile& file, int64_t records, size_t chunkBytes = 64 * 1024);
  // Record r, valid until the next call.
  std::string_view record(int64_t r);

 private:
  RecordFile& file_;
  int64_t records_;
  int64_t chunkRecords_;
  int64_t first_ = 0;  // the record at the start of the buffer, 0 when it is empty
  std::string buffer_;
};

}  // namespace qrb
