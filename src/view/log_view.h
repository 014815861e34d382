// The view of the activity log QRB-IBBS.LOG.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// The log's lines as they are, each shown from code page 437; a line ends at LF (with
// the CR before it), and every other control byte, a lone CR included, shows as ^M, ^[
// and so on, so no byte of the log reaches the terminal as a control.
FileView viewActivityLog(std::string_view bytes);

}  // namespace qrb::view
