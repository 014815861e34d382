// The signature scheme of the build: Ed25519 as its published test vectors give it, and
// checks that fail for every change of key, signature or message.
#include "sign/signature_scheme.h"

#include <gtest/gtest.h>

#include "records/key_line.h"

namespace qrb {
namespace {

// The build's scheme is first held against fixed published values, then against pairs it makes
// itself, and last against altered input. Keys, seeds and signatures pass through the scheme as
// raw bytes, while the constants are hex; bytesOfHex joins two digits to a byte, so "9d61" becomes
// the bytes 0x9D and 0x61.
std::string bytesOfHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// The first test vector of RFC 8032 (an empty message).
const std::string kSeed = bytesOfHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
// Kept as hex because it is compared with hexText output: 64 digits for the 32 bytes of a key, and
// 128 below for the 64 of a signature.
constexpr std::string_view kPublic = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
constexpr std::string_view kSignature =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46b"
    "d25bf5f0595bbe24655141438e7a100b";

TEST(SignatureScheme, GivesThePublishedKeyAndSignature) {
  SignatureScheme& scheme = buildScheme();
  ASSERT_TRUE(scheme.available());
  EXPECT_EQ(hexText(scheme.pairFromSeed(kSeed).publicKey), kPublic);
  // Ed25519 signing is deterministic, so the same seed and message can be checked against one
  // fixed signature.
  EXPECT_EQ(hexText(scheme.sign(kSeed, "")), kSignature);
  EXPECT_TRUE(scheme.verify(bytesOfHex(kPublic), bytesOfHex(kSignature), ""));
}

TEST(SignatureScheme, NewPairsDifferAndSignForThemselvesOnly) {
  SignatureScheme& scheme = buildScheme();
  KeyPair a = scheme.newPair();
  KeyPair b = scheme.newPair();
  EXPECT_NE(a.seed, b.seed);
  // The seed alone determines the public key, so a pair can be rebuilt from its stored seed.
  EXPECT_EQ(scheme.pairFromSeed(a.seed).publicKey, a.publicKey);
  std::string signature = scheme.sign(a.seed, "scores");
  EXPECT_TRUE(scheme.verify(a.publicKey, signature, "scores"));
  EXPECT_FALSE(scheme.verify(b.publicKey, signature, "scores"));
}

TEST(SignatureScheme, RefusesEveryChange) {
  SignatureScheme& scheme = buildScheme();
  const std::string message = "QRI00005.042 scores";
  const std::string pub = scheme.pairFromSeed(kSeed).publicKey;
  const std::string good = scheme.sign(kSeed, message);
  std::string flipped = good;
  // Flips the lowest bit of one byte and leaves the length at 64, so the refusal cannot come from
  // a length check.
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  struct Row {
    const char* change;
    std::string key, signature, message;
  } rows[] = {
      {"a bit of the signature", pub, flipped, message},
      {"another message", pub, good, "QRI00005.043 scores"},
      {"the message cut", pub, good, message.substr(0, message.size() - 1)},
      {"a signature cut short", pub, good.substr(0, 63), message},
      {"a signature too long", pub, good + "x", message},
      {"a key cut short", pub.substr(0, 31), good, message},
      {"a key too long", pub + "x", good, message},
      {"no signature", pub, "", message},
  };
  // The unchanged input has to pass first; otherwise a verify that refused everything would
  // satisfy every row.
  ASSERT_TRUE(scheme.verify(pub, good, message));
  for (const Row& row : rows) EXPECT_FALSE(scheme.verify(row.key, row.signature, row.message)) << row.change;
}

}  // namespace
}  // namespace qrb
