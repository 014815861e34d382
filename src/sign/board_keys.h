// The signing files of a board's folder: its own key pair (QRB-SIGN.KEY), the keys it
// trusts (QRB-TRST.DAT) and its policy (QRB-SIGN.CFG).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "records/secret_key_record.h"
#include "records/sign_policy.h"
#include "records/trusted_key_record.h"
#include "sign/signature_scheme.h"

namespace qrb {

// The board's pair, or nothing when it has none. A Failure naming the file and why when
// the file is a link, not the board's own, open to other accounts, of another layout, or
// holds a public key that its seed does not give (a damaged file).
std::optional<SecretKeyRecord> loadKeyPair(FileSystem& files, SignatureScheme& scheme);

// Makes the board's pair; false when it has one already (which is kept).
bool makeKeyPair(FileSystem& files, SignatureScheme& scheme);

// The trusted keys (none when the file is missing). A Failure naming the file when it is
// a link or damaged (see trustedKeysFromBytes): no key of a doubtful file is trusted.
std::vector<TrustedKey> loadTrustedKeys(FileSystem& files);
void saveTrustedKeys(FileSystem& files, const std::vector<TrustedKey>& keys);

// Open when the file is missing; a Failure naming the file for a text that is neither
// "open" nor "signed", so that a mistyped policy never opens a signed board.
SignPolicy loadSignPolicy(FileSystem& files);
void saveSignPolicy(FileSystem& files, SignPolicy policy);

}  // namespace qrb
