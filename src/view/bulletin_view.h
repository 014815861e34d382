// The view of a bulletin (LEAGUE.ANS, LEAGUE.ASC, any name.ANS or name.ASC): its SAUCE
// record and its text, with the colour sequences of the ANSI form left out.
#pragma once

#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

FileView viewBulletin(std::string_view bytes);

}  // namespace qrb::view
