/*
 * Translates between the policy and its one-word text. Reading trims the ends only, so a second
 * word gives nothing rather than a default, and the caller must decide what then applies.
 */
#include "records/sign_policy.h"

#include "platform/dos_path.h"

namespace qrb {

std::optional<SignPolicy> parseSignPolicy(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string word = upperAscii(text);
  if (word == "OPEN") return SignPolicy::Open;
  if (word == "SIGNED") return SignPolicy::Signed;
  return std::nullopt;
}

std::string signPolicyWord(SignPolicy policy) { return policy == SignPolicy::Signed ? "signed" : "open"; }

}  // namespace qrb
