// Which board each entry of a packet history written before version 4 is about: those
// entries carry a node number alone, and two boards of one number in two nets shared
// them.
#pragma once

#include <string_view>

#include "records/config_record.h"
#include "records/packet_history.h"

namespace qrb {

// The board of a configuration, by its stored zone, net and node: the board a node's
// lists are about.
HistoryBoard configuredBoard(const ConfigRecord& config);

// Gives every entry of a history read in version 1, 2 or 3 its board (nothing changes
// in a version 4 history):
// - a QRI entry, of a co-ordinator, the first board of the node list `nodeList` (the
//   bytes of QRB-NODE.DAT) of its node number other than the own one, where the packets
//   of a number that names no board were filed first; of a number the list no longer
//   holds, zone and net stay 0;
// - a QRO entry, of a node, the board `own` itself, whose lists they were; their missing
//   ranges and late marks go, as the co-ordinator numbers the lists of all its nodes
//   from one counter and the serials between one node's lists were never lost.
void placeOnBoards(PacketHistory& history, std::string_view nodeList, const HistoryBoard& own);

}  // namespace qrb
