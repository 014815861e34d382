/*
 * Looks up a board's public key and reads and writes the key list. Reading uses the same lookup to
 * refuse a second key for an address, so a list it returns has at most one key per board.
 */
#include "records/trusted_key_record.h"

#include "records/byte_fields.h"

namespace qrb {

bool sameAddress(const AddressParts& a, const AddressParts& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node;
}

std::string addressPartsText(const AddressParts& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

// The pointer goes into the caller's vector, so it must not be used after that vector is gone or
// its elements have moved.
const TrustedKey* trustedKeyOf(const std::vector<TrustedKey>& keys, const AddressParts& board) {
  for (const auto& key : keys) {
    if (sameAddress(key.board, board)) return &key;
  }
  return nullptr;
}

std::optional<std::vector<TrustedKey>> trustedKeysFromBytes(std::string_view bytes, std::string& why) {
  // 76 bytes give two keys and 80 are refused; an empty file gives an empty list, not a failure.
  if (bytes.size() % kTrustedKeyLength != 0) {
    why = std::to_string(bytes.size()) + " bytes, no whole number of " + std::to_string(kTrustedKeyLength) +
          "-byte keys";
    return std::nullopt;
  }
  std::vector<TrustedKey> keys;
  for (size_t at = 0; at < bytes.size(); at += kTrustedKeyLength) {
    TrustedKey key{{readInt16(bytes, at), readInt16(bytes, at + 2), readInt16(bytes, at + 4)},
                   std::string(bytes.substr(at + 6, kTrustedKeyLength - 6))};
    if (trustedKeyOf(keys, key.board) != nullptr) {
      why = "two keys for " + addressPartsText(key.board);
      return std::nullopt;
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

std::string trustedKeysToBytes(const std::vector<TrustedKey>& keys) {
  std::string out;
  for (const auto& key : keys) {
    // Six bytes of address and 32 of key make the 38 that reading steps by.
    std::string b(6, '\0');
    writeInt16(b, 0, static_cast<int16_t>(key.board.zone));
    writeInt16(b, 2, static_cast<int16_t>(key.board.net));
    writeInt16(b, 4, static_cast<int16_t>(key.board.node));
    out += b + fixedText(key.publicKey, kTrustedKeyLength - 6);
  }
  return out;
}

}  // namespace qrb
