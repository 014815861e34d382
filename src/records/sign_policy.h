// QRB-SIGN.CFG: what a board asks of the packets it takes in, one word on one line.
// A file of its own beside QRB-IBBS.CFG, whose record keeps every byte of its format.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr const char* kSignPolicyName = "QRB-SIGN.CFG";

// Open (also when the file is missing): a packet without a signature is taken as it
// always was; a signature that is there is checked. Signed: only a packet with a good
// signature of a trusted key for its sender is taken.
enum class SignPolicy { Open, Signed };

// The policy of the file's text ("open" or "signed", blanks and a line end around it
// free, any case), or nothing for any other text.
std::optional<SignPolicy> parseSignPolicy(std::string_view text);
// "open" or "signed".
std::string signPolicyWord(SignPolicy policy);

}  // namespace qrb
