/*
 * Writes a board's address and public key as one line of text and reads such a line back. Parsing
 * splits the line at blanks, drops the optional leading word, then checks address, key length and
 * digits in that order. The first check that fails sets `why` and ends the parse; on success `why`
 * is left untouched.
 */
#include "records/key_line.h"

#include <vector>

#include "records/secret_key_record.h"

namespace qrb {

std::string hexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, since a negative char shifted right would index before the digits.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string keyLine(const AddressParts& board, std::string_view publicKey) {
  return std::string(kKeyLineWord) + " " + addressPartsText(board) + " " + hexText(publicKey);
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The words are views into `line` and hold only as long as its text does.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r' || line[at] == '\n')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '\n') ++end;
    // Blanks at the end of the line leave an empty word, which is dropped here.
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace

std::optional<TrustedKey> parseKeyLine(std::string_view line, std::string& why) {
  auto w = words(line);
  if (!w.empty() && w[0] == kKeyLineWord) w.erase(w.begin());
  if (w.size() != 2) {
    why = "not a key line: \"qrb-key ZONE:NET/NODE\" and 64 hexadecimal digits";
    return std::nullopt;
  }
  auto address = wellFormedAddress(w[0]);
  if (!address || w[0].find('.') != std::string_view::npos) {
    why = "not an address of the form zone:net/node: " + std::string(w[0]);
    return std::nullopt;
  }
  if (w[1].size() != static_cast<size_t>(2 * kPublicKeyLength)) {
    why = "a key of " + std::to_string(w[1].size()) + " digits, not the " + std::to_string(2 * kPublicKeyLength) +
          " of a public key";
    return std::nullopt;
  }
  std::string key;
  // The length was checked to be twice the key's, so i + 1 stays in range.
  for (size_t i = 0; i < w[1].size(); i += 2) {
    int hi = hexDigit(w[1][i]);
    int lo = hexDigit(w[1][i + 1]);
    if (hi < 0 || lo < 0) {
      why = "a key with a character that is no hexadecimal digit";
      return std::nullopt;
    }
    // The digits "4f" give 4 * 16 + 15 = 79.
    key += static_cast<char>(hi * 16 + lo);
  }
  return TrustedKey{*address, key};
}

}  // namespace qrb
