// qrb-keys in a board's folder: the pair, the public line, the trusted keys and the
// policy (every way a key file can be put where it must not be used is in
// posix/run_keys_posix_test.cpp: links, modes and owners).
#include "sign/run_keys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/key_line.h"
#include "records/league_records.h"
#include "records/secret_key_record.h"
#include "records/trusted_key_record.h"
#include "sign/keys_command.h"
#include "support/test_board.h"

namespace qrb {
namespace {

using test::KeysCommandTest;
using test::KeysRun;
using test::kOtherKey;
using test::TempDir;

// These tests call the command several times in one folder, so each call finds the files that
// earlier calls left there. After a refused change they ask again with a reading command, because
// a failing status alone would not show that the stored key or policy survived. Where the stored
// form matters, the file itself is read or written directly.
TEST_F(KeysCommandTest, MakesOnePairShowsItsPublicLineOnlyAndKeepsIt) {
  KeysRun made = keys({"new"});
  ASSERT_EQ(made.status, kKeysOk) << made.err;
  if (test::fileModesGuardFiles()) {
    // The pair is the account's alone by its mode (the Windows access list is
    // tests/platform/windows/secret_file_test.cpp's).
    EXPECT_EQ(std::filesystem::status(kSecretKeyName).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // The pair is read from its file, not from the command's output, so the expected public line has
  // an independent source and the seed to search for is known.
  std::string why;
  auto pair = SecretKeyRecord::fromBytes(test::readFile(kSecretKeyName), why);
  ASSERT_TRUE(pair) << why;
  const std::string line = keyLine({1, 234, 5}, pair->publicKey);
  EXPECT_NE(made.out.find(line), std::string::npos) << made.out;
  EXPECT_EQ(ownLine(), line + "\n");
  // The seed is searched for as hex, the form in which key lines carry a key.
  for (const std::string& shown : {made.out, made.err, ownLine()}) {
    EXPECT_EQ(shown.find(hexText(pair->seed)), std::string::npos) << "the secret was shown";
  }

  KeysRun again = keys({"new"});
  EXPECT_EQ(again.status, kKeysFailed);
  EXPECT_NE(again.err.find("has a key pair already"), std::string::npos) << again.err;
  EXPECT_EQ(ownLine(), line + "\n") << "a second new replaced the pair";
}

TEST_F(KeysCommandTest, TrustsListsAndForgetsOneKeyPerBoard) {
  EXPECT_EQ(keys({"list"}).out, "");
  // The line may come as three words and in upper case: 64 times "C" is listed as 64 times "c",
  // and kOtherKey, given as one word, then counts as the same key.
  KeysRun trusted = keys({"trust", "qrb-key", "1:100/2", std::string(64, 'C')});
  ASSERT_EQ(trusted.status, kKeysOk) << trusted.err;
  EXPECT_EQ(keys({"list"}).out, kOtherKey + "\n");
  EXPECT_EQ(keys({"trust", kOtherKey}).status, kKeysOk) << "the same key again is no fault";

  // A board's key is not replaced by trusting another: the first must be forgotten before a new
  // one is accepted.
  KeysRun second = keys({"trust", "qrb-key 1:100/2 " + std::string(64, 'd')});
  EXPECT_EQ(second.status, kKeysFailed);
  EXPECT_NE(second.err.find("another key is trusted for 1:100/2"), std::string::npos) << second.err;
  EXPECT_EQ(keys({"list"}).out, kOtherKey + "\n");

  EXPECT_EQ(keys({"forget", "1:100/2"}).status, kKeysOk);
  EXPECT_EQ(keys({"list"}).out, "");
  EXPECT_EQ(keys({"forget", "1:100/2"}).status, kKeysFailed);
}

TEST_F(KeysCommandTest, ACoordinatorTrustsBoardsOfItsNodeListOnly) {
  // This replaces the configuration from SetUp with a co-ordinator's. Its node list holds 1:100/2
  // alone, so node 2 can be trusted while node 9 of the same net is refused.
  test::saveConfig(test::boardConfig(dir.path(), test::hubBoard()));
  test::writeFile(kNodeListName, NodeRecord{1, 100, 2, "Night Owl"}.toBytes());
  EXPECT_EQ(keys({"trust", kOtherKey}).status, kKeysOk);
  KeysRun stranger = keys({"trust", "qrb-key 1:100/9 " + std::string(64, 'c')});
  EXPECT_EQ(stranger.status, kKeysFailed);
  EXPECT_NE(stranger.err.find("1:100/9 is no board of the node list"), std::string::npos) << stranger.err;
}

TEST_F(KeysCommandTest, PolicyIsOpenUntilSetAndTakesTwoWordsOnly) {
  EXPECT_EQ(keys({"policy"}).out, "open\n");
  EXPECT_EQ(keys({"policy", "signed"}).status, kKeysOk);
  EXPECT_EQ(keys({"policy"}).out, "signed\n");
  EXPECT_EQ(test::readFile("QRB-SIGN.CFG"), "signed\n");
  EXPECT_EQ(keys({"policy", "closed"}).status, kKeysFailed);
  EXPECT_EQ(keys({"policy"}).out, "signed\n");
  // Only a missing file means "open". A file with an unknown word has to fail, or a slip in typing
  // would silently drop the demand for signatures.
  test::writeFile("QRB-SIGN.CFG", "sigend\n");
  KeysRun mistyped = keys({"policy"});
  EXPECT_EQ(mistyped.status, kKeysFailed) << "a mistyped policy read as open";
  EXPECT_NE(mistyped.err.find("neither \"open\" nor \"signed\""), std::string::npos) << mistyped.err;
}

TEST_F(KeysCommandTest, WrongWordsAreUsage) {
  // Usage covers an unknown command or a wrong number of words. A single unknown policy word, such
  // as "closed" above, is a failure instead.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {}, {"nwe"}, {"show", "more"}, {"forget"}, {"policy", "open", "signed"}}) {
    EXPECT_EQ(keys(words).status, kKeysUsage) << (words.empty() ? "" : words[0]);
  }
  EXPECT_EQ(keys({"--help"}).status, kKeysOk);
}

}  // namespace
}  // namespace qrb
