// The views of the league database: QRB-IBBS.DAT block by block with its keys, and QRB-IBBS.IDX.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/file_view.h"

namespace qrb::view {

// The blocks of ten records of QRB-IBBS.DAT, each under the key that owns it. `index`
// holds the bytes of the QRB-IBBS.IDX found beside it, or nothing when there is none.
FileView viewLeagueData(std::string_view bytes, const std::optional<std::string>& index);

// The keys of QRB-IBBS.IDX, one per member board.
FileView viewLeagueIndex(std::string_view bytes);

}  // namespace qrb::view
