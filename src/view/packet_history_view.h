// The view of the packet history QRB-DUPE.DAT: the packets an inbound run took in.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// One row per entry, oldest first: the node number the packet's name carried, its kind
// (QRI filed by the co-ordinator, QRO installed by a node), the date it was taken and
// the hash of its bytes. A history the program cannot read is an error, with no rows:
// an inbound run would start it afresh.
FileView viewPacketHistory(std::string_view bytes);

}  // namespace qrb::view
