// runKeys: the qrb-keys command line: the board's key pair, the keys it trusts and its
// policy, in the board's folder (the current folder).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "sign/signature_scheme.h"

namespace qrb {

inline constexpr int kKeysOk = 0;
inline constexpr int kKeysFailed = 1;  // refused or failed; one line on the error stream says why
inline constexpr int kKeysUsage = 2;   // the command line is wrong

// The text of --help.
std::string keysUsage();

// Does what the words after the program name ask and gives the exit status. Only the
// public half of a key is ever written to `out`; nothing of the secret is written anywhere.
int runKeys(const std::vector<std::string>& arguments, FileSystem& files, SignatureScheme& scheme,
            std::ostream& out, std::ostream& err);

}  // namespace qrb
