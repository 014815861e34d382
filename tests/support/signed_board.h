// Test support: the signing files of a board in a folder, laid with fixed keys.
#pragma once

#include <string>

#include "records/trusted_key_record.h"
#include "sign/signature_scheme.h"

namespace qrb::test {

// The pair of a fixed seed (32 bytes of `seedByte`).
KeyPair fixedPair(char seedByte);
// Lays the board's QRB-SIGN.KEY (0600) in `root` from that seed and gives the pair.
KeyPair layKeyPair(const std::string& root, char seedByte);
// Adds a trusted key to the board's QRB-TRST.DAT in `root`.
void layTrustedKey(const std::string& root, const AddressParts& board, const std::string& publicKey);
// Writes the board's QRB-SIGN.CFG ("open" or "signed").
void layPolicy(const std::string& root, const std::string& word);

}  // namespace qrb::test
