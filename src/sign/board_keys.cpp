#include "sign/board_keys.h"

#include "platform/failure.h"
#include "platform/no_follow_file.h"
#include "platform/record_file.h"
#include "platform/secret_file.h"

namespace qrb {

namespace {

// Far more than any of these files holds; a longer one is refused unread.
constexpr size_t kMostKeyFileBytes = 1 << 20;

std::string named(FileSystem& files, std::string_view path) { return files.absolutePath(files.hostPath(path)); }

// The bytes of a file of the board's folder, or nothing when nothing is there; never
// read through a link (a Failure naming the file), nor longer than a key file can be.
std::optional<std::string> readBoardFile(FileSystem& files, std::string_view path) {
  std::optional<FileSystem::Handle> handle = openRegularNoFollow(files, path, OpenFor::Reading);
  if (!handle) return std::nullopt;
  RecordFile file(files, *handle, 1);
  const int64_t length = file.length();
  if (length > static_cast<int64_t>(kMostKeyFileBytes)) {
    throw Failure("read " + named(files, path) + ": " + std::to_string(length) + " bytes, more than it can hold");
  }
  std::string bytes = file.readBytes(0, static_cast<size_t>(length));
  file.close();
  return bytes;
}

}  // namespace

std::optional<SecretKeyRecord> loadKeyPair(FileSystem& files, SignatureScheme& scheme) {
  // Whether anything is there is asked of the board's file system; what is there is
  // read by the host's own rule for a secret.
  const FileSystem::NoFollowOpen probe = files.openNoFollow(kSecretKeyName, OpenFor::Reading);
  if (probe.found == AtName::Nothing) return std::nullopt;
  if (probe.found == AtName::File) files.close(probe.handle);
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
  auto bytes = readBoardFile(files, kTrustedKeysName);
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
  auto bytes = readBoardFile(files, kSignPolicyName);
  if (!bytes) return SignPolicy::Open;
  auto policy = parseSignPolicy(*bytes);
  if (!policy) throw Failure("read " + named(files, kSignPolicyName) + ": neither \"open\" nor \"signed\"");
  return *policy;
}

void saveSignPolicy(FileSystem& files, SignPolicy policy) {
  replaceWholeFile(files, kSignPolicyName, signPolicyWord(policy) + "\n", Reach::Owner);
}

}  // namespace qrb
