// QRB-SIGN.KEY: the board's own signing key pair, in the board's folder, open to the
// board's account alone. It never leaves the board; only its public half is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr const char* kSecretKeyName = "QRB-SIGN.KEY";
inline constexpr int kSeedLength = 32;
inline constexpr int kPublicKeyLength = 32;
// 8 bytes of magic, the 32-byte Ed25519 seed, the 32-byte public key.
inline constexpr int kSecretKeyFileLength = 72;
inline constexpr std::string_view kSecretKeyMagic{"QRBSKEY1", 8};

struct SecretKeyRecord {
  std::string seed;       // kSeedLength bytes
  std::string publicKey;  // kPublicKeyLength bytes

  // The pair of a whole key file, or why it is none (another length or magic).
  static std::optional<SecretKeyRecord> fromBytes(std::string_view bytes, std::string& why);
  std::string toBytes() const;
};

}  // namespace qrb
