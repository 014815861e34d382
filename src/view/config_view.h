// The view of the configuration QRB-IBBS.CFG: every field, flags as the setup shows them.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// Record 1 of the file; a file shorter than one record is an error, later whole records
// (which nothing reads) are counted.
FileView viewConfig(std::string_view bytes);

}  // namespace qrb::view
