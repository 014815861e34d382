// Charset: the character set the terminal shows, and the console's texts written in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrb {

// UTF-8 terminals get every code page 437 glyph as UTF-8; code page 437 terminals (a
// board's local console, a telnet client in CP437 mode) get the bytes themselves; any
// other set gets plain ASCII, with frames drawn in + - | and blocks as #.
enum class Charset { Utf8, Cp437, Ascii };

// The set that QRB_CHARSET names ("utf-8", "cp437", "ascii", in any case, with or without
// the hyphen); nothing for any other word.
std::optional<Charset> charsetNamed(std::string_view name);

// The set for a locale's codeset (what nl_langinfo(CODESET) gives): UTF-8, IBM437/CP437,
// or ASCII for every other set.
Charset charsetOfCodeset(std::string_view codeset);

// The set for a Windows console's output code page: 65001 UTF-8, 437 itself, ASCII for
// every other page.
Charset charsetOfCodePage(unsigned codePage);

// The terminal's set for this process: QRB_CHARSET when it names one, else the host's
// (hostCharset).
Charset terminalCharset();

// The set the host's terminal shows: on POSIX the set of the locale (LC_ALL, LC_CTYPE,
// LANG), the program's own text rules staying those of the C locale; on Windows the
// set of the console's output code page.
Charset hostCharset();

// The ASCII stand-in for a code page 437 byte: itself for 0x20 to 0x7E, a blank for NUL,
// '-' '|' '+' for the frame characters, '#' for the blocks and shades, '?' for the rest.
char asciiFor(unsigned char cp437);

// A text of code page 437 bytes as the terminal shows it. No control byte is written raw
// in any set (NUL shows as a blank, the others as glyphs or '?').
std::string cp437ForTerminal(std::string_view cp437, Charset charset);

// A UTF-8 text (lines ending in '\n') in the terminal's set: as it is for UTF-8; each
// character as its code page 437 byte or its ASCII stand-in otherwise, '?' for one the
// set cannot show. In every set, control characters (C0 but the line end, DEL, C1) and
// bytes that are no UTF-8 become '?', so no name in the text reaches the terminal as a
// command.
std::string utf8ForTerminal(std::string_view utf8, Charset charset);

// A line of host text (paths, system messages) made plain for an error stream: control
// bytes as '?', and what the set cannot show as '?' (bytes that are no UTF-8 on a UTF-8
// terminal, every byte above 0x7F on an ASCII one).
std::string plainLine(std::string_view text, Charset charset);

}  // namespace qrb
