// The signature file that travels beside a packet (QSI/QSO<node>.<serial>), and the
// message its signature covers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/address_form.h"

namespace qrb {

// 8 bytes of magic, the version (int16), the signer's zone, net and node (int16 each) and
// the 64-byte Ed25519 signature: 80 bytes, little-endian.
inline constexpr int kSignatureFileLength = 80;
inline constexpr int kSignatureLength = 64;
inline constexpr int kSignatureVersion = 1;
inline constexpr std::string_view kSignatureMagic{"QRBSIG\r\n", 8};

struct SignatureRecord {
  AddressParts signer;
  std::string signature;  // kSignatureLength bytes

  // The record of a whole signature file, or why it is none: a file of another length,
  // another magic or another version is refused, never read in part.
  static std::optional<SignatureRecord> fromBytes(std::string_view bytes, std::string& why);
  std::string toBytes() const;
};

// What the signature covers: a text of its own (so that a signature made for anything
// else never fits), the packet's name in upper case, padded with blanks to 12 bytes, the
// signer's zone, net and node (int16 each), the packet's length (int32) and its bytes. A
// signature thus fits no other packet name, no other board and no other content.
std::string signedMessage(std::string_view packetName, const AddressParts& signer, std::string_view packetBytes);

}  // namespace qrb
