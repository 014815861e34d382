// The web page of the league: one self-contained HTML5 file, without script or any
// resource of its own.
#pragma once

#include <string>

#include "view/bulletin_league.h"

namespace qrb::view {

std::string htmlBulletin(const BulletinLeague& league);

// The width in chart units of the bar of `score` when the longest bar, that of `top`,
// is `full` units wide: in proportion, and 0 for a score of 0 or less.
double barWidth(int32_t score, int32_t top, double full);

}  // namespace qrb::view
