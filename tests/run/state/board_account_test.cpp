// One account per board: root, running the program in a board folder that belongs to
// another account, writes nothing there and names the account to run as. Files that
// root made there (a message, a packet, a lock file) would be closed to the board's own
// runs and mailers, and its nodes would never get the list.
#include "run/state/board_account.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/posix/folder_owner.h"
#include "run/league/league_test_data.h"
#include "support/memory_platform.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

// Every entry below a folder with its bytes ("" for a folder), lock files included.
std::map<std::string, std::string> everything(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    entries[fs::relative(e.path(), root).string()] = e.is_regular_file() ? readFile(e.path().string()) : "";
  }
  return entries;
}

// The name the host gives an account, "" when it has none.
std::string accountName(uid_t uid) {
  struct passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? entry->pw_name : "";
}

TEST(BoardAccountTest, RootInAnotherAccountsBoardFolderWritesNothingAndNamesTheAccount) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root is refused; these tests run as another account";
  struct Case {
    const char* typed;
    const char* word;
    uid_t owner;
    std::string code;  // "" for the setup, which has no code before its compile
  } cases[] = {
      {"-IBBSOUT", "-IBBSOUT", 65534, "ERROR:001: "},
      {"-IBBSIN", "-IBBSIN", 65534, "ERROR:001: "},
      {"-setup", "-SETUP", 65534, ""},
      {" -ibbsout ", "-IBBSOUT", 4242, "ERROR:001: "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    makeBoardFolders(dir.path());
    saveConfig(boardConfig(dir.path()));
    writeFile("game/QUORBA.PLK", "QUORBA.PLK");
    writeFile("game/QUORBA.IBT", boardList("Test Board", "L", 3));
    writeFile("inbound/QRO00005.001", scoreList(11, "League"));
    ASSERT_EQ(::chown(dir.path().c_str(), c.owner, c.owner), 0);
    const std::map<std::string, std::string> before = everything(dir.path());

    // Keys that would save the configuration and compile a node list.
    BinaryRun run = runBinary(dir.path(), {c.typed}, "C\nQ\nN Q");
    const std::string name = accountName(c.owner);
    const std::string account = name.empty() ? "user " + std::to_string(c.owner) : name;
    const std::string how = name.empty() ? "" : ": runuser -u " + name + " -- qrb-ibbs " + c.word;
    EXPECT_EQ(run.status, 1) << c.word;
    EXPECT_EQ(run.errors, "qrb-ibbs: " + c.code + "running as root in " + dir.path() + ", which belongs to " +
                              account + ": nothing written, as the files root makes are closed to " + account +
                              "'s runs and mailers; run as " + account + how + "\n")
        << c.word;
    EXPECT_EQ(everything(dir.path()), before) << c.word;

    // The folder decides: given back to root, the same run does its work.
    ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
    EXPECT_EQ(runBinary(dir.path(), {c.typed}, "C\nQ\nN Q").status, 0) << c.word;
  }
}

TEST(BoardAccountTest, TheOwnerIsNamedOnlyForRootAndAnotherAccount) {
  TempDir dir;
  makeDirs("mine");
  EXPECT_FALSE(otherOwnerWhenRoot("mine").has_value());
  EXPECT_FALSE(otherOwnerWhenRoot("missing").has_value());
  if (::geteuid() != 0) GTEST_SKIP() << "another account may not give a folder away";
  makeDirs("theirs");
  ASSERT_EQ(::chown("theirs", 4242, 4242), 0);
  std::optional<FolderOwner> owner = otherOwnerWhenRoot("theirs");
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->uid, 4242u);
  EXPECT_EQ(owner->name, accountName(4242));
}

// The same refusal in-process, on a board in memory whose host says the program runs as
// root and the board's folder is another account's: the program asks its file system,
// never the machine it runs on.
TEST(BoardAccountTest, TheRefusalComesFromTheFileSystemsAnswer) {
  MemoryBoard board;
  board.makeBoardFolders();
  board.saveConfig(boardConfig(board.path()));
  board.files.host().runAsRoot();
  board.files.host().giveTo(board.path(), FolderOwner{4242, "sysop"});
  MemoryPlatform p(board);
  EXPECT_EQ(p.run({"-IBBSOUT"}), 1);
  EXPECT_EQ(p.screen.errors(), "qrb-ibbs: ERROR:001: running as root in /board, which belongs to sysop: nothing "
                               "written, as the files root makes are closed to sysop's runs and mailers; run as "
                               "sysop: runuser -u sysop -- qrb-ibbs -IBBSOUT\n");
  EXPECT_EQ(board.listNames("log"), std::vector<std::string>{});

  board.files.host().giveTo(board.path(), FolderOwner{0, "root"});
  MemoryPlatform again(board);
  EXPECT_EQ(again.run({"-IBBSOUT"}), 0);
  EXPECT_EQ(board.listNames("log"), std::vector<std::string>{"QRB-IBBS.LOG"});
}

}  // namespace
}  // namespace qrb::test
