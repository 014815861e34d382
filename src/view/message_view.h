// The view of a stored netmail message (n.MSG): header fields, attribute bits, body lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "view/file_view.h"

namespace qrb::view {

// The names of the attribute bits that are set, lowest bit first.
std::vector<std::string> attributeNames(uint16_t attribute);

// The 190-byte header and the lines after it; a file shorter than the header is an error.
FileView viewMessage(std::string_view bytes);

}  // namespace qrb::view
