// The league database: key records of QRB-IBBS.IDX and filing a board's block.
#include "hub/league_files.h"

#include <algorithm>

#include "exchange/score_record.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "shell/run_state.h"

namespace qrb {

// Bytes missing from a short record are filled with zero bytes, so the key is always 25 long.
LeagueKeyRecord LeagueKeyRecord::fromBytes(std::string_view bytes) {
  std::string b(bytes.substr(0, kLeagueKeyLength));
  b.resize(kLeagueKeyLength, '\0');
  return LeagueKeyRecord{b};
}

std::string LeagueKeyRecord::toBytes() const { return fixedText(bbsKey, kLeagueKeyLength); }

// The cut comes after the trim, so a name with a blank at character 25 keeps that blank;
// keyMatches trims both sides, so it still compares equal.
std::string ownBoardKey(std::string_view configuredName) {
  return upperAscii(trimRight(configuredName)).substr(0, kLeagueKeyLength);
}

namespace {

// Only the stored key is ever upper-cased here: the caller must pass a key already in upper case,
// or UpperCased can miss an equal name.
bool keyMatches(const std::string& stored, std::string_view key, KeyMatch match) {
  std::string wanted = trimRight(key);
  if (match == KeyMatch::UpperCased) return trimRight(upperAscii(stored)) == wanted;
  return trimRight(stored) == wanted;
}

// The block number of the key: the first stored key that matches, or a new key record
// appended behind the last whole one.
int64_t findOrAppendKey(RunState& state, std::string_view key, KeyMatch match) {
  RecordFile index(state.io.files, kLeagueIndexName, kLeagueKeyLength, Access::Shared);
  int64_t records = index.count();
  for (int64_t r = 1; r <= records; ++r) {
    if (keyMatches(LeagueKeyRecord::fromBytes(index.read(r)).bbsKey, key, match)) {
      index.close();
      return r;
    }
  }
  // The record number is also the block number, so moving or removing a key record would hand its
  // scores to another board. With 4 keys stored, a new one becomes record 5 and owns block 5.
  int64_t block = records + 1;
  index.write(block, LeagueKeyRecord{std::string(key)}.toBytes());
  index.close();
  return block;
}

}  // namespace

void fileLeagueBlock(RunState& state, std::string_view key, const FilingRules& rules,
                     std::string_view sourcePath) {
  // Each code is set before the step it covers, so a failure is reported under the right one. The
  // key is already stored if a later step fails; the next filing finds it and uses the same block.
  setCheckpoint(state, rules.indexCode);
  int64_t block = findOrAppendKey(state, key, rules.match);

  setCheckpoint(state, rules.sourceCode);
  RecordFile source(state.io.files, sourcePath, kScoreRecordLength, Access::Shared);
  setCheckpoint(state, rules.dataCode);
  RecordFile data(state.io.files, kLeagueDataName, kScoreRecordLength, Access::Shared);
  int64_t copies = kBlockRecords;
  if (rules.count == FilingCount::WholeRecordsToTen) copies = std::min<int64_t>(source.count(), kBlockRecords);
  // Block 3 has base 20, so its records are 21 to 30. An own list of 4 whole records replaces 21
  // to 24 only, while a node packet of 4 overwrites all ten.
  for (int64_t c = 1; c <= copies; ++c) data.write(blockBase(block) + c, source.read(c));
  source.close();
  data.close();
}

}  // namespace qrb
