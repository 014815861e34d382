/*
 * Runs the rows of one shared table, hostContract(), against a real POSIX folder and against a
 * host held in memory, which holds both to the same behaviour. A row reaches its host only through
 * HostUnderTest: files() gives the calls under test, and the other methods set up entries and read
 * them back. The test parameter pairs a host kind with a row index, and each pair builds its own
 * host, so no row depends on what another left behind. Folder ownership as root is checked
 * separately, on the memory host alone.
 */
#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "platform/failure.h"
#include "support/host_contract.h"
#include "platform/posix/posix_host_files.h"
#include "support/test_board.h"
#include "testing/memory_host_files.h"

namespace qrb::test {
namespace {

using Open = HostFiles::Open;
using Outcome = HostFiles::Outcome;

class RealHost : public HostUnderTest {
 public:
  HostFiles& files() override { return files_; }
  void makeFolder(const std::string& path) override { makeDirs(path); }
  // Its folders made as needed, as the host in memory does.
  void writeFile(const std::string& path, const std::string& bytes) override {
    // For "IN/A.DAT" the folder "IN" is made first; a path without a slash needs no folder.
    if (const size_t cut = path.find_last_of('/'); cut != std::string::npos) makeDirs(path.substr(0, cut));
    test::writeFile(path, bytes);
  }
  void makeLink(const std::string& path, const std::string& target) override {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
  }
  bool makeFifo(const std::string& path) override {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return true;
  }
  std::optional<std::string> readFile(const std::string& path) override {
    struct stat st;
    // stat follows links, so a link to a file reads as its target, while a dangling link, a folder
    // or a FIFO gives nullopt. Without the regular-file check, opening a FIFO that has no writer
    // would block the test.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return test::readFile(path);
  }

 private:
  // Declared before files_, so the folder exists before the host files are built and outlasts
  // them.
  TempDir dir_;
  PosixHostFiles files_;
};

class MemoryHost : public HostUnderTest {
 public:
  HostFiles& files() override { return files_; }
  void makeFolder(const std::string& path) override { files_.makeFolder(path); }
  void writeFile(const std::string& path, const std::string& bytes) override { files_.writeFile(path, bytes); }
  void makeLink(const std::string& path, const std::string& target) override { files_.makeLink(path, target); }
  bool makeFifo(const std::string& path) override {
    files_.makeSpecial(path);
    return true;
  }
  std::optional<std::string> readFile(const std::string& path) override { return files_.readFile(path); }

 private:
  MemoryHostFiles files_{"/board"};
};

enum class HostKind { Real, Memory };

class HostContractTest : public ::testing::TestWithParam<std::tuple<HostKind, size_t>> {};

TEST_P(HostContractTest, Holds) {
  const auto [kind, row] = GetParam();
  std::unique_ptr<HostUnderTest> host;
  if (kind == HostKind::Real) {
    host = std::make_unique<RealHost>();
  } else {
    host = std::make_unique<MemoryHost>();
  }
  hostContract()[row].check(*host);
}

// A row added to hostContract() runs on both hosts without a change here. Its name becomes part of
// the test name, as in "Real_" plus the name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothHosts, HostContractTest,
                         ::testing::Combine(::testing::Values(HostKind::Real, HostKind::Memory),
                                            ::testing::Range<size_t>(0, hostContract().size())),
                         [](const ::testing::TestParamInfo<HostContractTest::ParamType>& info) {
                           return std::string(std::get<0>(info.param) == HostKind::Real ? "Real" : "Memory") +
                                  "_" + hostContract()[std::get<1>(info.param)].name;
                         });

// Root only when the test says so, and then a folder given to another account is that
// account's (a real host shows this only as root: BoardAccountTest).
TEST(MemoryHostFilesTest, OnlyRootSeesTheAccountAFolderWasGivenTo) {
  MemoryHostFiles files("/board");
  files.makeFolder("/board/theirs");
  files.makeLink("/board/there", "theirs");
  files.giveTo("/board/theirs", FolderOwner{4242, "sysop"});
  EXPECT_FALSE(files.otherOwnerWhenRoot("theirs"));
  files.runAsRoot();
  // The link "there" is followed: the answer is the owner of "theirs".
  const std::optional<FolderOwner> owner = files.otherOwnerWhenRoot("there");
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->uid, 4242u);
  EXPECT_EQ(owner->name, "sysop");
  EXPECT_FALSE(files.otherOwnerWhenRoot("."));
  EXPECT_FALSE(files.otherOwnerWhenRoot("absent"));
  // A folder owned by uid 0 is root's own, so no other owner is reported.
  files.giveTo("/board/theirs", FolderOwner{0, "root"});
  EXPECT_FALSE(files.otherOwnerWhenRoot("theirs"));
  files.runAsRoot(false);
  files.giveTo("/board", FolderOwner{4242, ""});
  EXPECT_FALSE(files.otherOwnerWhenRoot("."));
}

}  // namespace
}  // namespace qrb::test
