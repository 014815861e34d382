// The ANSI bulletin: code page 437 with colour, for the BBS to show from a menu.
#pragma once

#include <string>

#include "view/bulletin_league.h"

namespace qrb::view {

// The bytes of the file: lines of at most 79 characters in CR LF, colours by SGR alone,
// the art ending with ESC[0m, then the end-of-file byte and the SAUCE record.
std::string ansiBulletin(const BulletinLeague& league);

}  // namespace qrb::view
