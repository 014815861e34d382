// The league database: filing a board's block of QRB-IBBS.DAT under its key in QRB-IBBS.IDX.
#include "run/league/league_files.h"

#include <algorithm>
#include <optional>

#include "records/score_record.h"
#include "records/league_records.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {

namespace {

std::string_view trimmedView(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The stored key as it is compared: right-trimmed, and upper-cased when the filing
// compares that way (upper-casing leaves blanks alone, so the order does not matter).
std::string comparedKey(std::string_view stored, KeyMatch match) {
  const std::string_view key = trimmedView(stored);
  return match == KeyMatch::AsStored ? std::string(key) : upperAscii(key);
}

// The block of the first stored key of each compared spelling, for an index of those
// bytes (whole records). The blocks are worked out again only when the index read
// differs from the one before.
RunState::LeagueKeys::Blocks& blocksOf(RunState& state, std::string bytes, KeyMatch match) {
  if (!state.leagueKeys || state.leagueKeys->bytes != bytes) {
    state.leagueKeys = RunState::LeagueKeys{std::move(bytes), {}, {}};
  }
  RunState::LeagueKeys& keys = *state.leagueKeys;
  std::optional<RunState::LeagueKeys::Blocks>& blocks = match == KeyMatch::AsStored ? keys.asStored : keys.upperCased;
  if (!blocks) {
    blocks.emplace();
    for (size_t at = 0; at < keys.bytes.size(); at += kLeagueKeyLength) {
      const std::string_view stored = std::string_view(keys.bytes).substr(at, kLeagueKeyLength);
      blocks->emplace(comparedKey(stored, match), static_cast<int64_t>(at / kLeagueKeyLength) + 1);
    }
  }
  return *blocks;
}

// An index up to this size is kept in memory with the block of each key; a longer one
// is read a chunk at a time at every filing and its keys compared one by one.
constexpr int64_t kKeptIndexBytes = int64_t{4} << 20;

// The block of the first stored key of `records` that compares equal to `wanted`.
std::optional<int64_t> scanForKey(RecordFile& index, int64_t records, const std::string& wanted, KeyMatch match) {
  RecordReader reader(index, records);
  for (int64_t r = 1; r <= records; ++r) {
    if (comparedKey(reader.record(r), match) == wanted) return r;
  }
  return std::nullopt;
}

// The block number of the key: the first stored key that matches, or a new key record
// appended behind the last whole one. The index is read at every filing, as it stands.
int64_t findOrAppendKey(RunState& state, std::string_view key, KeyMatch match) {
  RecordFile index(state.io.files, kLeagueIndexName, kLeagueKeyLength, Access::Shared);
  const int64_t records = index.count();
  const std::string wanted = trimRight(key);
  std::optional<int64_t> found;
  if (records * kLeagueKeyLength > kKeptIndexBytes) {
    state.leagueKeys.reset();
    found = scanForKey(index, records, wanted, match);
  } else {
    std::string bytes = records > 0 ? index.readBytes(0, static_cast<size_t>(records * kLeagueKeyLength)) : "";
    const RunState::LeagueKeys::Blocks& blocks = blocksOf(state, std::move(bytes), match);
    const auto known = blocks.find(wanted);
    if (known != blocks.end()) found = known->second;
  }
  if (found) {
    index.close();
    return *found;
  }
  const int64_t block = records + 1;
  const std::string added = LeagueKeyRecord{std::string(key)}.toBytes();
  index.write(block, added);
  index.close();
  noteWrittenInPlace(state, kLeagueIndexName);
  // The index now holds the new key behind the records read.
  if (state.leagueKeys) {
    RunState::LeagueKeys& keys = *state.leagueKeys;
    keys.bytes += added;
    if (keys.asStored) keys.asStored->emplace(comparedKey(added, KeyMatch::AsStored), block);
    if (keys.upperCased) keys.upperCased->emplace(comparedKey(added, KeyMatch::UpperCased), block);
  }
  return block;
}

}  // namespace

void fileLeagueBlock(RunState& state, std::string_view key, const FilingRules& rules,
                     std::string_view sourcePath) {
  setCheckpoint(state, rules.indexCode);
  int64_t block = findOrAppendKey(state, key, rules.match);

  setCheckpoint(state, rules.sourceCode);
  RecordFile source(state.io.files, sourcePath, kScoreRecordLength, Access::Shared);
  setCheckpoint(state, rules.dataCode);
  RecordFile data(state.io.files, kLeagueDataName, kScoreRecordLength, Access::Shared);
  int64_t copies = kBlockRecords;
  if (rules.count == FilingCount::WholeRecordsToTen) copies = std::min<int64_t>(source.count(), kBlockRecords);
  // The records go over as one read and one write: records 1 to copies of the source,
  // byte for byte but for control bytes in names (zero bytes beyond its end), to the same
  // places of the block.
  if (copies > 0) {
    const size_t bytes = static_cast<size_t>(copies * kScoreRecordLength);
    data.writeBytes(blockBase(block) * kScoreRecordLength, withCleanNames(source.readBytes(0, bytes)));
  }
  source.close();
  data.close();
  noteWrittenInPlace(state, kLeagueDataName);
}

void fileLeagueRecords(RunState& state, std::string_view key, const FilingRules& rules, std::string_view records) {
  setCheckpoint(state, rules.indexCode);
  int64_t block = findOrAppendKey(state, key, rules.match);
  setCheckpoint(state, rules.dataCode);
  RecordFile data(state.io.files, kLeagueDataName, kScoreRecordLength, Access::Shared);
  std::string copies(records.substr(0, static_cast<size_t>(kBlockRecords * kScoreRecordLength)));
  copies.resize(static_cast<size_t>(kBlockRecords * kScoreRecordLength), '\0');
  data.writeBytes(blockBase(block) * kScoreRecordLength, withCleanNames(copies));
  data.close();
  noteWrittenInPlace(state, kLeagueDataName);
}

}  // namespace qrb
