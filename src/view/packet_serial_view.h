// The view of the packet serial PACKET.CTL.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// The serial used last (an empty file counts as 0) and the serial the next packet gets.
FileView viewPacketSerial(std::string_view bytes);

}  // namespace qrb::view
