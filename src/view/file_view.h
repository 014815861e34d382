// FileView: what the viewer shows of one file, as text and as JSON, and its one error.
#pragma once

#include <cstddef>
#include <string>

#include "view/json_value.h"

namespace qrb::view {

struct FileView {
  std::string summary;                     // a few words after the file's name and kind
  std::string text;                        // the readable tables, lines ending in '\n'
  JsonValue json = JsonValue::object();    // the same for scripts
  std::string error;                       // one line when the file is damaged or unknown
};

// A file cut into fixed-length records: the whole records and the bytes after them.
struct RecordSplit {
  size_t count = 0;
  size_t trailing = 0;
};
RecordSplit splitRecords(size_t length, size_t recordLength);

// The error for bytes after the last whole record ("" when there are none).
std::string trailingError(const RecordSplit& split, size_t recordLength);

// "1 record", "3 records".
std::string countText(size_t count, const char* singular, const char* plural);

}  // namespace qrb::view
