// The line by which a sysop hands a board's public key to another, by mail:
// "qrb-key ZONE:NET/NODE HEX", the 32-byte key as 64 hexadecimal digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/trusted_key_record.h"

namespace qrb {

inline constexpr std::string_view kKeyLineWord = "qrb-key";

std::string keyLine(const AddressParts& board, std::string_view publicKey);

// The board and key of such a line (blanks around and between its words are free; the
// word "qrb-key" may be left out; the digits in either case), or why it is none: an
// address that is no zone:net/node, a key of another length or a digit that is none.
std::optional<TrustedKey> parseKeyLine(std::string_view line, std::string& why);

std::string hexText(std::string_view bytes);

}  // namespace qrb
