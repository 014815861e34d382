// The view of the all-time global high score QRB-IBBS.GHS.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// The one 64-byte record at offset 0; a shorter file is an error, bytes after the record
// (which the program leaves untouched) are counted.
FileView viewHighScore(std::string_view bytes);

}  // namespace qrb::view
