// qrb-keys refuses every way a key file can be put where the board must not use it
// (links, POSIX modes and owners), also as the board's own account.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "records/secret_key_record.h"
#include "records/trusted_key_record.h"
#include "sign/keys_command.h"
#include "support/board_account.h"
#include "support/bounded_run.h"
#include "support/test_board.h"

namespace qrb {
namespace {

using test::KeysCommandTest;
using test::KeysRun;
using test::kOtherKey;
using test::TempDir;

// One row per way a key file may be put where the board must not use it: each is
// refused naming the file and why, and no key of it is used.
TEST_F(KeysCommandTest, HostileKeyFiles) {
  ASSERT_EQ(keys({"new"}).status, kKeysOk);
  const std::string pair = test::readFile(kSecretKeyName);
  ASSERT_EQ(keys({"trust", kOtherKey}).status, kKeysOk);
  const std::string trust = test::readFile(kTrustedKeysName);
  test::writeFile("elsewhere.key", pair);
  ::chmod("elsewhere.key", 0600);
  test::writeFile("elsewhere.dat", trust);

  struct Row {
    const char* attack;
    std::function<void()> lay;
    std::vector<std::string> words;
    const char* why;
  } rows[] = {
      {"the secret key a link", [] { std::filesystem::remove(kSecretKeyName); std::filesystem::create_symlink("elsewhere.key", kSecretKeyName); },
       {"show"}, "a symbolic link"},
      {"the secret key readable by the group", [] { ::chmod(kSecretKeyName, 0640); }, {"show"}, "mode 0640"},
      {"the secret key readable by every account", [] { ::chmod(kSecretKeyName, 0644); }, {"show"}, "mode 0644"},
      {"the secret key writable by others", [] { ::chmod(kSecretKeyName, 0602); }, {"show"}, "mode 0602"},
      {"the secret key another account's", [] { ASSERT_EQ(::chown(kSecretKeyName, test::kNobody, test::kNogroup), 0); },
       {"show"}, "belongs to another account"},
      {"the secret key cut short", [&] { test::writeFile(kSecretKeyName, pair.substr(0, 40)); ::chmod(kSecretKeyName, 0600); },
       {"show"}, "40 bytes"},
      {"the secret key's public half changed", [&] { std::string p = pair; p[71] = static_cast<char>(p[71] ^ 1); test::writeFile(kSecretKeyName, p); ::chmod(kSecretKeyName, 0600); },
       {"show"}, "not the one its secret gives"},
      {"the secret key a folder", [] { std::filesystem::remove(kSecretKeyName); std::filesystem::create_directory(kSecretKeyName); },
       {"show"}, "not a regular file"},
      {"the trusted keys a link", [] { std::filesystem::remove(kTrustedKeysName); std::filesystem::create_symlink("elsewhere.dat", kTrustedKeysName); },
       {"list"}, "symbolic link"},
      {"the trusted keys cut in a key", [&] { test::writeFile(kTrustedKeysName, trust.substr(0, 37)); }, {"list"}, "37 bytes"},
      {"the policy a link", [] { test::writeFile("elsewhere.cfg", "open\n"); std::filesystem::create_symlink("elsewhere.cfg", "QRB-SIGN.CFG"); },
       {"policy"}, "symbolic link"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attack);
    // Each row starts from the good files.
    std::filesystem::remove_all(kSecretKeyName);
    std::filesystem::remove(kTrustedKeysName);
    std::filesystem::remove("QRB-SIGN.CFG");
    test::writeFile(kSecretKeyName, pair);
    ::chmod(kSecretKeyName, 0600);
    test::writeFile(kTrustedKeysName, trust);
    row.lay();
    KeysRun r = keys(row.words);
    EXPECT_EQ(r.status, kKeysFailed) << r.out;
    EXPECT_NE(r.err.find(row.why), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "a key of a refused file was used";
  }
}

// The built program as the board's own account (not root, whom no mode binds): a pair
// it makes is its own and 0600 whatever the umask, and one the group may read is refused.
TEST(KeysProgram, AsTheBoardsAccount) {
  TempDir dir;
  test::saveConfig(test::boardConfig(dir.path()));
  std::filesystem::copy_file(QRB_KEYS_BINARY, dir.path() + "/qrb-keys");
  test::BoundedRun run{dir.path(), {}, ""};
  if (::geteuid() == 0) {
    ASSERT_EQ(::access("/usr/bin/setpriv", X_OK), 0) << "setpriv (util-linux) is missing";
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      ASSERT_EQ(::lchown(e.path().c_str(), test::kNobody, test::kNogroup), 0);
    }
    ASSERT_EQ(::chown(dir.path().c_str(), test::kNobody, test::kNogroup), 0);
    run.program = "/usr/bin/setpriv";
  } else {
    run.program = "/bin/sh";
  }
  auto keysAs = [&](const std::string& word) {
    test::BoundedRun r = run;
    if (::geteuid() == 0) {
      r.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "/bin/sh", "-c", "umask 000; ./qrb-keys " + word};
    } else {
      r.arguments = {"-c", "umask 000; ./qrb-keys " + word};
    }
    return test::runBounded(r, 30);
  };
  auto made = keysAs("new");
  ASSERT_EQ(made.status, 0) << made.errors;
  struct stat st;
  ASSERT_EQ(::stat((dir.path() + "/" + kSecretKeyName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the umask 000 opened the key";
  EXPECT_EQ(keysAs("show").status, 0);
  ASSERT_EQ(::chmod((dir.path() + "/" + kSecretKeyName).c_str(), 0640), 0);
  auto shown = keysAs("show");
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(shown.errors.find("mode 0640"), std::string::npos) << shown.errors;
  EXPECT_EQ(shown.output, "");
}

}  // namespace
}  // namespace qrb
