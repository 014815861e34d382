/*
 * Keeps the map of waiting packets as text, one line each. Reading skips a bad line and goes on,
 * and when a name comes twice its last valid line counts.
 */
#include "records/signature_wait.h"

#include <charconv>

namespace qrb {

std::map<std::string, int64_t> waitingFromText(std::string_view text) {
  std::map<std::string, int64_t> waiting;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    const size_t blank = line.find(' ');
    // A blank at 0 means there is no name, and 12 characters is the longest 8.3 name.
    if (blank == 0 || blank == std::string_view::npos || blank > 12) continue;
    int64_t minute = 0;
    const std::string_view digits = line.substr(blank + 1);
    auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minute);
    // The whole rest of the line must be one number: 12x, a second blank or a value too large for
    // int64_t is passed over.
    if (error != std::errc() || at != digits.data() + digits.size() || minute < 0) continue;
    waiting[std::string(line.substr(0, blank))] = minute;
  }
  return waiting;
}

std::string waitingToText(const std::map<std::string, int64_t>& waiting) {
  std::string text;
  for (const auto& [name, minute] : waiting) text += name + " " + std::to_string(minute) + "\r\n";
  return text;
}

}  // namespace qrb
