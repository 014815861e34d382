// The league database: filing a board's block of QRB-IBBS.DAT under its key in QRB-IBBS.IDX.
#include "run/league/league_files.h"

#include <algorithm>

#include "records/score_record.h"
#include "records/league_records.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {

namespace {

// `wanted` is the filed key right-trimmed: a stored key matches when it begins with it
// (as stored, or upper-cased while it is compared) and holds only blanks after it.
// Upper-casing leaves blanks alone, and the last character of `wanted` is no blank, so
// this is the comparison of the right-trimmed stored key.
bool keyMatches(std::string_view stored, std::string_view wanted, KeyMatch match) {
  if (stored.size() < wanted.size()) return false;
  if (match == KeyMatch::AsStored) {
    if (stored.compare(0, wanted.size(), wanted) != 0) return false;
  } else {
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (upperAsciiChar(stored[i]) != wanted[i]) return false;
    }
  }
  return stored.find_first_not_of(' ', wanted.size()) == std::string_view::npos;
}

// The block number of the key: the first stored key that matches, or a new key record
// appended behind the last whole one.
int64_t findOrAppendKey(RunState& state, std::string_view key, KeyMatch match) {
  RecordFile index(state.io.files, kLeagueIndexName, kLeagueKeyLength, Access::Shared);
  int64_t records = index.count();
  const std::string wanted = trimRight(key);
  RecordReader reader(index, records);
  for (int64_t r = 1; r <= records; ++r) {
    if (keyMatches(reader.record(r), wanted, match)) {
      index.close();
      return r;
    }
  }
  int64_t block = records + 1;
  index.write(block, LeagueKeyRecord{std::string(key)}.toBytes());
  index.close();
  noteWrittenInPlace(state, kLeagueIndexName);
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
