// The view of the node list in text form, QRB-NODE.LST: its entries, and those the
// node-list compile would refuse, with the compile's reason.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

FileView viewNodeListText(std::string_view bytes);

}  // namespace qrb::view
