// Checks on the texts a reader produces: well-formed UTF-8 and well-formed JSON.
#pragma once

#include <string_view>

namespace qrb::fuzz {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view text);

// True when the text is one JSON value (RFC 8259), with blanks around it allowed.
bool isJson(std::string_view text);

}  // namespace qrb::fuzz
