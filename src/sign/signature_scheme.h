// The one interface through which the program makes keys, signs and checks signatures
// (Ed25519). The build links one implementation: libsodium's, or, in a build without it,
// one that says so at every use.
#pragma once

#include <string>
#include <string_view>

namespace qrb {

struct KeyPair {
  std::string seed;       // 32 bytes: the secret
  std::string publicKey;  // 32 bytes
};

class SignatureScheme {
 public:
  virtual ~SignatureScheme() = default;
  // False in a build that cannot sign or check.
  virtual bool available() const = 0;
  // A new pair from the host's random source.
  virtual KeyPair newPair() = 0;
  // The pair a seed gives, always the same (the tests' fixed keys; a pair read back).
  virtual KeyPair pairFromSeed(std::string_view seed) = 0;
  // The 64-byte signature of the message by the pair of this seed.
  virtual std::string sign(std::string_view seed, std::string_view message) = 0;
  // Whether the signature is one of that public key over exactly this message; false
  // for a key or signature of another length.
  virtual bool verify(std::string_view publicKey, std::string_view signature, std::string_view message) = 0;
};

// The scheme this build has.
SignatureScheme& buildScheme();

}  // namespace qrb
