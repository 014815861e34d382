#include "platform/read_only_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_file_system.h"
#include "test_folder.h"

namespace qrb::test {
namespace {

using Outcome = HostFileRead::Outcome;

void writeHostFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(longPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD wrote = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(file);
}

// The viewer's and the bulletins' reads on Windows: a regular file whole, anything else
// refused before a byte is read; a device's name is never opened (NUL would read as
// empty, CON would wait for keys).
TEST(WindowsReadOnlyFileTest, AHostFileIsReadWholeOrRefused) {
  WindowsTestFolder folder;
  writeHostFile("small", "four");
  writeHostFile("eight", "12345678");
  writeHostFile("nine", "123456789");
  ASSERT_TRUE(CreateDirectoryW(L"folder", nullptr));
  struct Row {
    std::string name;
    Outcome outcome;
    std::string bytes;
    uint64_t size;
  } rows[] = {
      {"small", Outcome::Read, "four", 0},
      {"eight", Outcome::Read, "12345678", 0},  // the limit itself is allowed
      {"nine", Outcome::TooLarge, "", 9},
      {"folder", Outcome::Directory, "", 0},
      {"NUL", Outcome::NotRegular, "", 0},
      {"con.txt", Outcome::NotRegular, "", 0},
      {"small:stream", Outcome::NotRegular, "", 0},
      {"missing", Outcome::Failed, "", 0},
  };
  for (const Row& row : rows) {
    HostFileRead read = readHostFile(folder.path() + "/" + row.name, 8);
    EXPECT_EQ(read.outcome, row.outcome) << row.name;
    EXPECT_EQ(read.bytes, row.bytes) << row.name;
    EXPECT_EQ(read.size, row.size) << row.name;
    EXPECT_EQ(read.reason.empty(), row.outcome != Outcome::Failed) << row.name;
  }
  EXPECT_EQ(readHostFile(folder.path() + "/missing", 8).reason, "No such file or directory");
  HostFileRead part = readHostFilePart(folder.path() + "/nine", 6, 8);
  EXPECT_EQ(part.outcome, Outcome::Read);
  EXPECT_EQ(part.bytes, "789");
  EXPECT_EQ(part.size, 9u);
}

// The league's reads through the program's file rules: a DOS name in any case, nothing
// for a missing file, a Failure naming the full path for a file past the limit, a folder
// or a device.
TEST(WindowsReadOnlyFileTest, AWholeFileIsReadByItsDosName) {
  WindowsTestFolder folder;
  writeHostFile("NODELIST.DAT", "nodes");
  ASSERT_TRUE(CreateDirectoryW(L"QRB-IBBS.DAT", nullptr));
  WindowsFileSystem files;
  EXPECT_EQ(readWholeFile(files, "nodelist.dat", 8), "nodes");
  EXPECT_EQ(readWholeFile(files, "NODELIST.DAT", 8, LinkAtName::Refused), "nodes");
  EXPECT_EQ(readWholeFile(files, "MISSING.DAT", 8), std::nullopt);
  struct Row {
    const char* path;
    size_t limit;
    const char* reason;
  } rows[] = {
      {"NODELIST.DAT", 4, "5 bytes, more than the 4"},
      {"QRB-IBBS.DAT", 8, "not a regular file"},
      {"NUL", 8, "not a regular file"},
      {"AUX.DAT", 8, "not a regular file"},
  };
  for (const Row& row : rows) {
    for (LinkAtName link : {LinkAtName::Followed, LinkAtName::Refused}) {
      try {
        readWholeFile(files, row.path, row.limit, link);
        ADD_FAILURE() << row.path << " was read";
      } catch (const Failure& failure) {
        const std::string what = failure.what();
        EXPECT_NE(what.find(folder.path()), std::string::npos) << what;
        EXPECT_NE(what.find(row.reason), std::string::npos) << what;
      }
    }
  }
}

}  // namespace
}  // namespace qrb::test
