// textLines: the lines of a DOS text file, as the node-list compiler reads them: a Ctrl-Z
// ends the file (a listing has no such mark; compare platform/listing_lines.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qrb {

// CR LF, LF alone and CR alone each end a line; the last line may lack its end; a
// Ctrl-Z byte (26) is the end-of-file mark, and nothing behind it is read.
std::vector<std::string> textLines(std::string_view bytes);

}  // namespace qrb
