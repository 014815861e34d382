// QRB-SIGS.DAT: the packets a board that trusts keys took in without a signature, and
// those it refused for their signatures, one dated entry each, for the health report.
// A file of its own, so that QRB-DUPE.DAT keeps its format; a board that trusts no key
// writes none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrb {

inline constexpr const char* kSignatureTallyName = "QRB-SIGS.DAT";
// The board's zone, net and node (int16 each), the kind ('I' a QRI, 'O' a QRO), the
// event, the year (int16), month and day, two zero bytes: 12 bytes, little-endian.
inline constexpr int kSignatureTallyLength = 12;
inline constexpr char kTallyUnsigned = 'U';     // taken without a good signature (policy open)
inline constexpr char kTallyBadSignature = 'B';  // refused for its signature
// Entries older than this are dropped when the file is written.
inline constexpr int kTallyKeptDays = 62;

struct TallyEntry {
  int16_t zone = 0, net = 0, node = 0;
  char kind = 'I';
  char event = kTallyUnsigned;
  int16_t year = 2000;
  uint8_t month = 1, day = 1;
};

// The entries of a whole file, or nothing when it is none (a length that is no multiple
// of 12, a kind or event or date that no entry has).
std::optional<std::vector<TallyEntry>> tallyFromBytes(std::string_view bytes);
std::string tallyToBytes(const std::vector<TallyEntry>& entries);

}  // namespace qrb
