// The views of the signing files: a packet's signature file (QSI/QSO<node>.<serial>) and
// the trusted keys QRB-TRST.DAT. The board's own key pair is never shown.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// The signer, the version and the signature of a signature file named `name`, with the
// packet it belongs beside.
FileView viewSignature(std::string_view name, std::string_view bytes);

// Every trusted key with its board, one row each, in the line a sysop mails.
FileView viewTrustedKeys(std::string_view bytes);

}  // namespace qrb::view
