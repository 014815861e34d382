// Test data for the co-ordinator's files: score records, score lists and node lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/score_record.h"
#include "records/league_records.h"
#include "support/record_layouts.h"
#include "support/score_lists.h"

namespace qrb::test {

// A score list of n records whose player names are tag + number (1 to n) and whose
// scores are base + number.
inline std::string boardList(const std::string& bbs, const std::string& tag, int n, int32_t base = 100) {
  std::string bytes;
  for (int k = 1; k <= n; ++k)
    bytes += scoreBytes("LEAD" + std::to_string(k), bbs, tag + std::to_string(k), base + k);
  return bytes;
}

// The messages of a log's lines after its creation banner, without the date, time and
// program tag in front of them.
inline std::vector<std::string> logMessagesOf(const std::string& log) {
  std::vector<std::string> out;
  for (size_t at = log.find("\r\n>"); at != std::string::npos; at = log.find("\r\n>", at + 1)) {
    size_t end = log.find("\r\n", at + 2);
    out.push_back(log.substr(at + 29, end - at - 29));
  }
  return out;
}

inline std::string nodeList(const std::vector<NodeRecord>& nodes) {
  std::string bytes;
  for (const NodeRecord& n : nodes) bytes += nodeBytes(n.zone, n.net, n.node, n.bbsName);
  return bytes;
}

// Record k (from 1) of a file of fixed-length records, zero bytes where the file ends.
inline std::string recordOf(const std::string& file, int64_t k, size_t length = kScoreRecordLength) {
  size_t at = static_cast<size_t>(k - 1) * length;
  std::string r = at < file.size() ? file.substr(at, length) : std::string();
  r.resize(length, '\0');
  return r;
}

}  // namespace qrb::test
