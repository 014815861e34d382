// DOS paths: joining names to folders, and names that come from outside.
#pragma once

#include <string>
#include <string_view>

namespace qrb {

// A configured folder joined with a file name by one "\".
std::string joinPath(std::string_view directory, std::string_view name);

// The same for a name read from outside (a listing, a packet): a name that holds "/" or
// "\", or that is "." or "..", is refused with a Failure, so it cannot reach outside the
// folder.
std::string joinOutsideName(std::string_view directory, std::string_view name);

// The program's own scratch files, written beside a file and renamed over it, have names
// that begin with this. No DOS name does, and only the program makes them, always in
// this spelling.
inline constexpr std::string_view kScratchPrefix = ".qrb-";

// True when the path is written the host's way (it holds "/"), not as a DOS path.
bool isHostPath(std::string_view path);

// The path with its last component replaced by another name.
std::string siblingPath(std::string_view path, std::string_view name);

// Upper-cases a to z only (lower-cases A to Z only); every other byte stays. Every
// case rule of the program is this one.
char upperAsciiChar(char c);
std::string upperAscii(std::string_view text);
char lowerAsciiChar(char c);
std::string lowerAscii(std::string_view text);
// Removes trailing blanks (0x20 only).
std::string trimRight(std::string_view text);
// True when the two names are equal ignoring the case of a to z.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// True for a valid DOS 8.3 file name (a base of 1 to 8, an optional extension of 1 to 3
// characters, none of them a blank or a character DOS refuses).
bool isDosName(std::string_view name);

}  // namespace qrb
