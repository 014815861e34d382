// The signature scheme over libsodium's Ed25519 (crypto_sign_*).
#include <sodium.h>

#include "platform/failure.h"
#include "sign/signature_scheme.h"

namespace qrb {

namespace {

class SodiumScheme final : public SignatureScheme {
 public:
  SodiumScheme() {
    // sodium_init gives 0 at the first start and 1 when the library is running already, so only a
    // negative result is a failure. It must come before the other libsodium calls.
    if (sodium_init() < 0) throw Failure("libsodium cannot start: no signature can be made or checked");
  }
  bool available() const override { return true; }

  // Goes through pairFromSeed, so a new pair is the one its stored seed gives later. The returned
  // pair has its own copy of the seed; only the local one is wiped.
  KeyPair newPair() override {
    std::string seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), seed.size());
    KeyPair pair = pairFromSeed(seed);
    sodium_memzero(seed.data(), seed.size());
    return pair;
  }

  KeyPair pairFromSeed(std::string_view seed) override {
    // libsodium gets a bare pointer and reads crypto_sign_SEEDBYTES bytes from it, so the length
    // has to be checked here.
    if (seed.size() != crypto_sign_SEEDBYTES) throw Failure("a key seed of " + std::to_string(seed.size()) + " bytes");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char*>(seed.data()));
    // The expanded secret key is not kept: the seed is enough to derive it again, as sign does for
    // each message.
    sodium_memzero(sk, sizeof sk);
    return KeyPair{std::string(seed), std::string(reinterpret_cast<char*>(pk), sizeof pk)};
  }

  std::string sign(std::string_view seed, std::string_view message) override {
    if (seed.size() != crypto_sign_SEEDBYTES) throw Failure("a key seed of " + std::to_string(seed.size()) + " bytes");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char*>(seed.data()));
    std::string signature(crypto_sign_BYTES, '\0');
    // The length pointer may be null because a detached Ed25519 signature has one fixed size,
    // crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
    sodium_memzero(sk, sizeof sk);
    return signature;
  }

  bool verify(std::string_view publicKey, std::string_view signature, std::string_view message) override {
    // The lengths are checked first since the library call is told only the message's length.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
  }
};

}  // namespace

// A constructor that throws leaves the static unset, so the next call tries the start again.
SignatureScheme& buildScheme() {
  static SodiumScheme scheme;
  return scheme;
}

}  // namespace qrb
