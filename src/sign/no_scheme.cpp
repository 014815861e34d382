// The signature scheme of a build without libsodium (so far the cross and Windows builds
// that find none): it neither signs nor checks, and says so.
#include "platform/failure.h"
#include "sign/signature_scheme.h"

namespace qrb {

namespace {

[[noreturn]] void refuse() {
  throw Failure("this build of qrb-ibbs has no signing (it was built without libsodium)");
}

class NoScheme final : public SignatureScheme {
 public:
  bool available() const override { return false; }
  KeyPair newPair() override { refuse(); }
  KeyPair pairFromSeed(std::string_view) override { refuse(); }
  std::string sign(std::string_view, std::string_view) override { refuse(); }
  bool verify(std::string_view, std::string_view, std::string_view) override { refuse(); }
};

}  // namespace

SignatureScheme& buildScheme() {
  static NoScheme scheme;
  return scheme;
}

}  // namespace qrb
