// The lines of a listing that the command interpreter wrote: CR LF, a lone LF or a lone
// CR ends a line, and every byte up to the end is read (no end-of-file mark; compare
// setup/dos_text_lines.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qrb {

// The lines of a text file, without their ends (CR LF, a lone LF or a lone CR). A
// missing file is a Failure, as opening a file for reading is.
std::vector<std::string> readTextLines(FileSystem& files, std::string_view path);

// The whole of a text file that is read for its lines; a missing file is a Failure.
std::string readTextFile(FileSystem& files, std::string_view path);

// The lines of text already read.
std::vector<std::string> splitTextLines(std::string_view text);
// The same as views into the text, for a reader that keeps none of them.
std::vector<std::string_view> splitTextLineViews(std::string_view text);

}  // namespace qrb
