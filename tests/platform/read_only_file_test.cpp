/*
 * Reads a set of names in one temporary folder through readHostFile with a limit of 8 bytes. A
 * table gives the outcome, bytes and size expected for each name, and one loop puts the rows
 * through the same checks. A new case is a row, plus whatever it needs on disk.
 */
#include "platform/read_only_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "support/test_board.h"

namespace qrb::test {
namespace {

using Outcome = HostFileRead::Outcome;

TEST(ReadOnlyFileTest, AHostFileIsReadWholeOrRefusedWithoutWaiting) {
  TempDir dir;
  writeFile(dir.path() + "/small", "four");
  writeFile(dir.path() + "/eight", "12345678");
  writeFile(dir.path() + "/nine", "123456789");
  writeFile(dir.path() + "/lower", "low");
  makeDirs(dir.path() + "/folder");
  // A plain blocking open of a fifo for reading waits until a writer comes, and none comes here.
  ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  struct Row {
    std::string name;
    Outcome outcome;
    std::string bytes;
    // Set only for the file over the limit, here 9; a successful read expects 0, not its length.
    uint64_t size;
  } rows[] = {
      {"small", Outcome::Read, "four", 0},
      {"eight", Outcome::Read, "12345678", 0},  // the limit itself is allowed
      {"nine", Outcome::TooLarge, "", 9},
      {"folder", Outcome::Directory, "", 0},
      {"fifo", Outcome::NotRegular, "", 0},     // no writer: refused, not waited on
      {"missing", Outcome::Failed, "", 0},
      {"LOWER", Outcome::Failed, "", 0},        // taken as named, never in another case
  };
  for (const Row& row : rows) {
    auto start = std::chrono::steady_clock::now();
    HostFileRead read = readHostFile(dir.path() + "/" + row.name, 8);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << row.name;
    EXPECT_EQ(read.outcome, row.outcome) << row.name;
    EXPECT_EQ(read.bytes, row.bytes) << row.name;
    EXPECT_EQ(read.size, row.size) << row.name;
    // The reason is filled for Failed alone. TooLarge, Directory and NotRegular leave it empty.
    EXPECT_EQ(read.reason.empty(), row.outcome != Outcome::Failed) << row.name;
  }
  EXPECT_EQ(readHostFile(dir.path() + "/missing", 8).reason, "No such file or directory");
}

}  // namespace
}  // namespace qrb::test
