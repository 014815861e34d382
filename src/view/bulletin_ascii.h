// The ASCII bulletin: the same content as the ANSI one in plain 7-bit text.
#pragma once

#include <string>

#include "view/bulletin_league.h"

namespace qrb::view {

// Lines of at most 79 characters of 7-bit ASCII, each ending in CR LF.
std::string asciiBulletin(const BulletinLeague& league);

}  // namespace qrb::view
