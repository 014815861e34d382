/*
 * Converts a signature file to a record and back, and builds the bytes a signature covers.
 * fromBytes checks length, magic and version in that order, so the fixed offsets it reads lie
 * inside the 80 bytes. signedMessage must give identical bytes for signing and for checking, so a
 * change to its layout makes existing signatures fail.
 */
#include "records/signature_record.h"

#include "platform/dos_path.h"
#include "records/byte_fields.h"

namespace qrb {

namespace {

// The explicit length of 28 takes in the closing NUL, which a view made from the literal alone
// would leave out.
constexpr std::string_view kMessageDomain{"QRB-IBBS packet signature 1\0", 28};

}  // namespace

std::optional<SignatureRecord> SignatureRecord::fromBytes(std::string_view bytes, std::string& why) {
  if (bytes.size() != static_cast<size_t>(kSignatureFileLength)) {
    why = std::to_string(bytes.size()) + " bytes, not the " + std::to_string(kSignatureFileLength) + " of a signature";
    return std::nullopt;
  }
  if (bytes.substr(0, kSignatureMagic.size()) != kSignatureMagic) {
    why = "not a signature file (its first bytes differ)";
    return std::nullopt;
  }
  if (int version = readInt16(bytes, 8); version != kSignatureVersion) {
    why = "a signature of version " + std::to_string(version) + ", not " + std::to_string(kSignatureVersion);
    return std::nullopt;
  }
  SignatureRecord record;
  record.signer = AddressParts{readInt16(bytes, 10), readInt16(bytes, 12), readInt16(bytes, 14)};
  record.signature = std::string(bytes.substr(16, kSignatureLength));
  return record;
}

std::string SignatureRecord::toBytes() const {
  std::string b(kSignatureMagic);
  b.resize(kSignatureFileLength, '\0');
  writeInt16(b, 8, kSignatureVersion);
  writeInt16(b, 10, static_cast<int16_t>(signer.zone));
  writeInt16(b, 12, static_cast<int16_t>(signer.net));
  writeInt16(b, 14, static_cast<int16_t>(signer.node));
  b.replace(16, kSignatureLength, fixedText(signature, kSignatureLength));
  return b;
}

// The fields before the packet take 28 + 12 + 10 = 50 bytes whatever their values, so the border
// between two fields never shifts.
std::string signedMessage(std::string_view packetName, const AddressParts& signer, std::string_view packetBytes) {
  std::string m(kMessageDomain);
  m += fixedText(upperAscii(packetName), 12);
  std::string numbers(10, '\0');
  writeInt16(numbers, 0, static_cast<int16_t>(signer.zone));
  writeInt16(numbers, 2, static_cast<int16_t>(signer.net));
  writeInt16(numbers, 4, static_cast<int16_t>(signer.node));
  writeInt32(numbers, 6, static_cast<int32_t>(packetBytes.size()));
  m += numbers;
  m += packetBytes;
  return m;
}

}  // namespace qrb
