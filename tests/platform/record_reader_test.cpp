#include "platform/record_reader.h"

#include <gtest/gtest.h>

#include "testing/faulty_file_system.h"
#include "support/memory_board.h"

namespace qrb::test {
namespace {

TEST(RecordReaderTest, GivesTheRecordsThatSingleReadsGiveAChunkAtATime) {
  MemoryBoard dir;
  std::string bytes;
  for (char c = 'a'; c <= 'g'; ++c) bytes += std::string(4, c);
  dir.writeFile("LIST.DAT", bytes + "hh");  // seven records and a partial one
  FaultyFileSystem files(dir.files);
  RecordFile file(files, "LIST.DAT", 4, Access::Shared);
  const long before = files.operations();
  RecordReader reader(file, 9, 12);  // three records a chunk, two records beyond the end
  std::vector<std::string> seen;
  for (int64_t r = 1; r <= 9; ++r) seen.emplace_back(reader.record(r));
  EXPECT_EQ(files.operations() - before, 3);  // records 1-3, 4-6, 7-9
  for (int64_t r = 1; r <= 9; ++r) EXPECT_EQ(seen[static_cast<size_t>(r - 1)], file.read(r)) << r;
  EXPECT_EQ(seen[7], std::string("hh") + std::string(2, '\0'));
  EXPECT_EQ(seen[8], std::string(4, '\0'));
  EXPECT_EQ(reader.record(2), "bbbb");  // going back reads again
  file.close();
}

}  // namespace
}  // namespace qrb::test
