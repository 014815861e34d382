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

std::string_view trimmedView(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// `wanted` is the filed key right-trimmed. Upper-casing leaves blanks alone, so the
// stored key may be trimmed first and upper-cased while it is compared.
bool keyMatches(std::string_view stored, std::string_view wanted, KeyMatch match) {
  const std::string_view key = trimmedView(stored);
  if (match == KeyMatch::AsStored) return key == wanted;
  if (key.size() != wanted.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (upperAsciiChar(key[i]) != wanted[i]) return false;
  }
  return true;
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
