// The view of the packet history QRB-DUPE.DAT: the packets an inbound run took in, and
// the stale copies and refused packets it noted beside them.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// One row per entry, in file order: the board it is about (zone:net/node; the node number
// alone before version 4), its kind (QRI of the co-ordinator, QRO of a node), its
// serial, what happened to it (taken, stale, refused, missing), the date and time and
// the hash of its bytes. A version 1 history has no serials and no times. A history the program cannot read is an error, with no
// rows: an inbound run would start it afresh.
FileView viewPacketHistory(std::string_view bytes);

}  // namespace qrb::view
