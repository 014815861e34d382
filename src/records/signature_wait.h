// QRB-WAIT.DAT: the packets of the inbound folder that wait for their signature files
// under the policy "signed", each with the minute the first inbound run found it so.
// Text lines "NAME MINUTE" ended by CR LF: the name upper-cased, the minute counted
// from 1 January 1970 on the board's clock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qrb {

inline constexpr const char* kSignatureWaitName = "QRB-WAIT.DAT";

// The waiting packets of the file's text; a line that is no "NAME MINUTE" is passed
// over (the packet then waits anew, for the bound again at most).
std::map<std::string, int64_t> waitingFromText(std::string_view text);
std::string waitingToText(const std::map<std::string, int64_t>& waiting);

}  // namespace qrb
