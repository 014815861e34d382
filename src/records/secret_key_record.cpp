/*
 * Turns a signing key pair into its file bytes and back, checking the length first and the magic
 * second, before either half is copied out.
 */
#include "records/secret_key_record.h"

namespace qrb {

std::optional<SecretKeyRecord> SecretKeyRecord::fromBytes(std::string_view bytes, std::string& why) {
  if (bytes.size() != static_cast<size_t>(kSecretKeyFileLength)) {
    why = std::to_string(bytes.size()) + " bytes, not the " + std::to_string(kSecretKeyFileLength) + " of a key pair";
    return std::nullopt;
  }
  if (bytes.substr(0, kSecretKeyMagic.size()) != kSecretKeyMagic) {
    why = "not a key pair of this program (its first bytes differ)";
    return std::nullopt;
  }
  // The length check leaves exactly 32 bytes from offset 40 on, so the second substr needs no
  // length.
  return SecretKeyRecord{std::string(bytes.substr(8, kSeedLength)), std::string(bytes.substr(8 + kSeedLength))};
}

std::string SecretKeyRecord::toBytes() const { return std::string(kSecretKeyMagic) + seed + publicKey; }

}  // namespace qrb
