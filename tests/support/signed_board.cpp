/*
 * Lays a board's signing files in a folder with keys made from one repeated seed byte, where a new
 * key pair or policy replaces the old file but trusted keys add up over calls.
 */
#include "support/signed_board.h"

#include <filesystem>

#include "platform/native_file_system.h"
#include "platform/secret_file.h"
#include "records/secret_key_record.h"
#include "records/sign_policy.h"
#include "support/test_board.h"

namespace qrb::test {

KeyPair fixedPair(char seedByte) { return buildScheme().pairFromSeed(std::string(32, seedByte)); }

KeyPair layKeyPair(const std::string& root, char seedByte) {
  KeyPair pair = fixedPair(seedByte);
  const std::string path = root + "/" + kSecretKeyName;
  // Made as qrb-keys makes it, so that it is the account's alone on every host.
  std::filesystem::remove(path);
  createSecretFile(*nativeFileSystem(), path, SecretKeyRecord{pair.seed, pair.publicKey}.toBytes());
  return pair;
}

void layTrustedKey(const std::string& root, const AddressParts& board, const std::string& publicKey) {
  const std::string path = root + "/" + kTrustedKeysName;
  std::string bytes = fileExists(path) ? readFile(path) : "";
  // The whole file is rewritten with the new record last; nothing looks for an earlier record of
  // the same board, so a second call for it leaves both.
  writeFile(path, bytes + trustedKeysToBytes({TrustedKey{board, publicKey}}));
}

void layPolicy(const std::string& root, const std::string& word) {
  writeFile(root + "/" + kSignPolicyName, word + "\n");
}

}  // namespace qrb::test
