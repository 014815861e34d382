// QRB-TRST.DAT: the public keys a board trusts, each bound to one board's address (on a
// co-ordinator its members, on a node its co-ordinator).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/address_form.h"

namespace qrb {

inline constexpr const char* kTrustedKeysName = "QRB-TRST.DAT";
// The board's zone, net and node (int16 each, little-endian) and its 32-byte public key.
inline constexpr int kTrustedKeyLength = 38;

struct TrustedKey {
  AddressParts board;
  std::string publicKey;  // 32 bytes
};

// The keys of a whole file, or why it is none: a length that is no multiple of the
// record's, or one address given twice, makes the file unusable as a whole (no key of it
// is trusted), so that a cut or doctored file never trusts a key by accident.
std::optional<std::vector<TrustedKey>> trustedKeysFromBytes(std::string_view bytes, std::string& why);
std::string trustedKeysToBytes(const std::vector<TrustedKey>& keys);

// The key trusted for a board, if any.
const TrustedKey* trustedKeyOf(const std::vector<TrustedKey>& keys, const AddressParts& board);

bool sameAddress(const AddressParts& a, const AddressParts& b);
// zone:net/node.
std::string addressPartsText(const AddressParts& a);

}  // namespace qrb
