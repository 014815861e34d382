// The health report of a league: one line for each board that fell silent, lost packets
// in transit or sent packets that were refused or stale, and nothing when all is well.
#pragma once

#include <string>
#include <vector>

#include "view/bulletin_league.h"
#include "view/json_value.h"

namespace qrb::view {

// The boards the report names: on a co-ordinator those of its table, on a node its
// co-ordinator's lists.
std::vector<const BulletinBoard*> unwellBoards(const BulletinLeague& league);

// What the report says of a board, in code page 437, for example
// "Night Owl BBS of 1:100/2: not heard for 9 days, last heard 2026-12-12; 3 packets
// missing, 1 refused in the last 7 days", or of one last heard on a date after the
// report's "Copper Wire of 1:100/3: last heard dated 2028-02-07, after this host's clock".
std::string healthLine(const BulletinLeague& league, const BulletinBoard& board);

// The same as data: the days counted, the date of the report and the boards named.
JsonValue healthJson(const BulletinLeague& league);

}  // namespace qrb::view
