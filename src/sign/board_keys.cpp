#include "sign/board_keys.h"

#include "platform/failure.h"
#include "platform/read_only_file.h"
#include "platform/record_file.h"
#include "platform/secret_file.h"

namespace qrb {

namespace {

// Far more than any of these files holds; a longer one is refused unread.
constexpr size_t kMostKeyFileBytes = 1 << 20;

std::string named(FileSystem& files, std::string_view path) { return files.absolutePath(files.hostPath(path)); }

}  // namespace

std::optional<SecretKeyRecord> loadKeyPair(FileSystem& files, SignatureScheme& scheme) {
  auto bytes = readSecretFile(files, kSecretKeyName, kMostKeyFileBytes);
  if (!bytes) return std::nullopt;
  std::string why;
  auto pair = SecretKeyRecord::fromBytes(*bytes, why);
  if (!pair) throw Failure("read " + named(files, kSecretKeyName) + ": " + why);
  if (scheme.pairFromSeed(pair->seed).publicKey != pair->publicKey) {
    throw Failure("read " + named(files, kSecretKeyName) + ": its public key is not the one its secret gives (a damaged file)");
  }
  return pair;
}

bool makeKeyPair(FileSystem& files, SignatureScheme& scheme) {
  KeyPair pair = scheme.newPair();
  return createSecretFile(files, kSecretKeyName, SecretKeyRecord{pair.seed, pair.publicKey}.toBytes());
}

std::vector<TrustedKey> loadTrustedKeys(FileSystem& files) {
  auto bytes = readWholeFile(files, kTrustedKeysName, kMostKeyFileBytes, LinkAtName::Refused);
  if (!bytes) return {};
  std::string why;
  auto keys = trustedKeysFromBytes(*bytes, why);
  if (!keys) throw Failure("read " + named(files, kTrustedKeysName) + ": " + why + "; no key of it is trusted");
  return *keys;
}

void saveTrustedKeys(FileSystem& files, const std::vector<TrustedKey>& keys) {
  replaceWholeFile(files, kTrustedKeysName, trustedKeysToBytes(keys), Reach::Owner);
}

SignPolicy loadSignPolicy(FileSystem& files) {
  auto bytes = readWholeFile(files, kSignPolicyName, kMostKeyFileBytes, LinkAtName::Refused);
  if (!bytes) return SignPolicy::Open;
  auto policy = parseSignPolicy(*bytes);
  if (!policy) throw Failure("read " + named(files, kSignPolicyName) + ": neither \"open\" nor \"signed\"");
  return *policy;
}

void saveSignPolicy(FileSystem& files, SignPolicy policy) {
  replaceWholeFile(files, kSignPolicyName, signPolicyWord(policy) + "\n", Reach::Owner);
}

}  // namespace qrb
