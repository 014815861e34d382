// Folder reads that fail part-way (a 32-bit host, a network file system) and a clock that
// cannot be read: each is a Failure that says what failed, never a shorter listing.
#include "platform/posix/host_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/posix/posix_file_system.h"
#include "testing/posix/failing_folder_reads.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

std::string failureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& f) {
    return f.what();
  }
  return "";
}

const std::string kOverflow = std::strerror(EOVERFLOW);

TEST(HostFolderTest, AReadThatFailsPartWayIsAFailureOfEveryListing) {
  struct Case {
    const char* what;
    std::function<void(PosixFileSystem&)> step;
  } cases[] = {
      {"listing with sizes", [](PosixFileSystem& f) { f.list("box"); }},
      {"listing of names", [](PosixFileSystem& f) { f.listNames("BOX"); }},
      // The case rule reads the folder for a name in no spelling it tries first.
      {"finding a name", [](PosixFileSystem& f) { f.hostPath("box/Mixed.Name.Of.Forty.Msg"); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    makeDirs("box");
    for (int i = 1; i <= 41; ++i) writeFile("box/" + std::to_string(i) + ".MSG", "m");
    FailingFolderReads reads(dir.path() + "/box", 5, EOVERFLOW);
    PosixFileSystem files(reads);
    EXPECT_EQ(failureOf([&] { c.step(files); }), "read folder box: " + kOverflow) << c.what;
    EXPECT_EQ(reads.failures(), 1) << c.what;
  }
}

TEST(HostFolderTest, AnEntryThatCannotBeLookedUpIsAFailureAndOneGoneMeanwhileIsLeftOut) {
  TempDir dir;
  makeDirs("box");
  writeFile("box/BIG.PKT", "p");
  writeFile("box/1.MSG", "m");
  {
    FailingFolderReads reads(dir.path() + "/box", 1000, EOVERFLOW);
    reads.failLookUp("BIG.PKT", EOVERFLOW);
    PosixFileSystem files(reads);
    EXPECT_EQ(failureOf([&] { files.list("box"); }), "look up box/BIG.PKT: " + kOverflow);
    // Finding the name asks the host for the entry first.
    EXPECT_EQ(failureOf([&] { files.hostPath("box/BIG.PKT"); }), "look up box/BIG.PKT: " + kOverflow);
  }
  {
    FailingFolderReads reads(dir.path() + "/box", 1000, EOVERFLOW);
    reads.failLookUp("BIG.PKT", ENOENT);
    PosixFileSystem files(reads);
    auto entries = files.list("box");
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, "1.MSG");
  }
}

TEST(HostFolderTest, OnlyAMissingPathOrAFileIsNoFolder) {
  TempDir dir;
  writeFile("plain", "x");
  PosixFileSystem files;
  EXPECT_FALSE(files.list("missing").has_value());
  EXPECT_FALSE(files.listNames("plain").has_value());
  // A folder that is there but cannot be opened is no empty folder.
  struct NoDescriptors : FolderReads {
    DIR* open(const char*) override {
      errno = EMFILE;
      return nullptr;
    }
  } noDescriptors;
  makeDirs("box");
  PosixFileSystem starved(noDescriptors);
  EXPECT_EQ(failureOf([&] { starved.listNames("box"); }), "open folder box: " + std::string(std::strerror(EMFILE)));
}

TEST(SystemClockTest, AClockThatCannotBeReadIsAFailure) {
  SystemClock broken([] { return static_cast<std::time_t>(-1); });
  EXPECT_EQ(failureOf([&] { broken.now(); }).rfind("read the clock: ", 0), 0u);
  SystemClock host;
  EXPECT_GE(host.now().year, 2024);
}

}  // namespace
}  // namespace qrb::test
