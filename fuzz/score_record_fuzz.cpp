// Fuzzes the score record reader: any 74 bytes read as a record and write back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/score_record.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ScoreRecord r = ScoreRecord::fromBytes(bytes);
  std::string back = r.toBytes();
  fuzz::require(back.size() == static_cast<size_t>(kScoreRecordLength), "a record is not 74 bytes");
  std::string expected = bytes.substr(0, kScoreRecordLength);
  expected.resize(kScoreRecordLength, '\0');
  fuzz::require(back == expected, "a record does not write back the bytes it was read from");
  return 0;
}
