// The view of the compiled node list QRB-NODE.DAT.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

FileView viewNodeList(std::string_view bytes);

}  // namespace qrb::view
