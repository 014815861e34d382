/*
 * Shows score records in blocks of ten, where the position of a key in the index decides which
 * block it belongs to. viewLeagueData joins the two files, and viewLeagueIndex shows the keys
 * alone; both read them through readKeys. Text and JSON grow in the same loop, so they hold the
 * same blocks in the same order. Damage does not stop the view: what can be read is shown, and the
 * problems are joined into the one error line.
 */
#include "view/league_view.h"

#include <algorithm>
#include <vector>

#include "records/score_record.h"
#include "records/league_records.h"
#include "view/score_list_view.h"
#include "view/shown_text.h"

namespace qrb::view {
namespace {

// Block b covers records (b - 1) * 10 + 1 to b * 10 and belongs to key b, so changing this number
// shifts every record after the first block to another key.
constexpr size_t kBlockRecords = 10;

std::vector<std::string> readKeys(std::string_view bytes) {
  std::vector<std::string> keys;
  RecordSplit split = splitRecords(bytes.size(), kLeagueKeyLength);
  // Only whole keys are taken; the callers report the bytes of a cut-off key through
  // trailingError.
  for (size_t r = 0; r < split.count; ++r) keys.push_back(shownText(bytes.substr(r * kLeagueKeyLength, kLeagueKeyLength)));
  return keys;
}

void addError(std::string& errors, const std::string& error) {
  if (error.empty()) return;
  if (!errors.empty()) errors += "; ";
  errors += error;
}

}  // namespace

FileView viewLeagueData(std::string_view bytes, const std::optional<std::string>& index) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), kScoreRecordLength);
  std::vector<std::string> keys = index ? readKeys(*index) : std::vector<std::string>{};
  // Rounds up, so a partly filled last block counts: 23 records give (23 + 9) / 10 = 3 blocks.
  size_t filledBlocks = (split.count + kBlockRecords - 1) / kBlockRecords;
  // Either file may reach further. With 23 records and 5 keys there are 5 blocks, the last two
  // without records; with 2 keys there are 3, the last without a key.
  size_t blocks = std::max(filledBlocks, keys.size());

  view.summary = countText(split.count, "record", "records") + " in " + countText(blocks, "block", "blocks") +
                 (index ? ", keys from " + std::string(kLeagueIndexName) : ", no " + std::string(kLeagueIndexName) + " beside it");
  view.json.set("index", index ? JsonValue(kLeagueIndexName) : JsonValue());

  JsonValue blockList = JsonValue::array();
  std::vector<size_t> keyless;
  for (size_t b = 1; b <= blocks; ++b) {
    size_t first = (b - 1) * kBlockRecords;
    // first is compared before the subtraction, which would wrap for a block beyond the records.
    // With 23 records, block 3 has first 20 and count 3, and block 5 has first 40 and count 0.
    size_t count = first < split.count ? std::min(kBlockRecords, split.count - first) : 0;
    bool hasKey = b <= keys.size();
    if (!hasKey) keyless.push_back(b);

    view.text += "Block " + std::to_string(b) + ": " + (hasKey ? "key \"" + keys[b - 1] + "\"" : "no key");
    if (count == 0) {
      view.text += ", no records filed\n";
    } else {
      view.text += ", records " + std::to_string(first + 1) + " to " + std::to_string(first + count) + " of the file\n";
    }

    TextTable table = scoreTable();
    JsonValue records = JsonValue::array();
    for (size_t c = 1; c <= count; ++c) {
      // Blocks and records are numbered from 1 for the reader, hence the - 1: record 2 of block 3
      // is at index 20 + 2 - 1 = 21.
      ScoreRecord r = ScoreRecord::fromBytes(bytes.substr((first + c - 1) * kScoreRecordLength, kScoreRecordLength));
      addScoreRow(table, c, r);
      records.push(scoreJson(c, r));
    }
    if (!table.empty()) view.text += table.render();

    JsonValue block = JsonValue::object();
    block.set("block", static_cast<int64_t>(b));
    block.set("key", hasKey ? JsonValue(keys[b - 1]) : JsonValue());
    // Written for a block without records too, as the place where its first one would be: 41 for
    // block 5.
    block.set("firstRecord", static_cast<int64_t>(first + 1));
    block.set("records", std::move(records));
    blockList.push(std::move(block));
  }
  view.json.set("blocks", std::move(blockList));
  view.json.set("trailingBytes", static_cast<int64_t>(split.trailing));

  std::string errors = trailingError(split, kScoreRecordLength);
  // Without an index every block lacks a key, so one message stands for them all and keyless is
  // not reported.
  if (!index) {
    addError(errors, "no " + std::string(kLeagueIndexName) + " beside it, so no block shows its key");
  } else {
    RecordSplit indexSplit = splitRecords(index->size(), kLeagueKeyLength);
    // This member exists only when an index was given.
    view.json.set("indexTrailingBytes", static_cast<int64_t>(indexSplit.trailing));
    std::string indexError = trailingError(indexSplit, kLeagueKeyLength);
    // The file name is put in front to tell this error from the same one about the data file. The
    // test is needed because with the name added the text is never empty, and addError would no
    // longer skip it.
    if (!indexError.empty()) addError(errors, std::string(kLeagueIndexName) + ": " + indexError);
    if (!keyless.empty()) {
      addError(errors, countText(keyless.size(), "block has", "blocks have") + " no key in " + kLeagueIndexName +
                           " (the first is block " + std::to_string(keyless.front()) + ")");
    }
  }
  view.error = errors;
  return view;
}

FileView viewLeagueIndex(std::string_view bytes) {
  FileView view;
  RecordSplit split = splitRecords(bytes.size(), kLeagueKeyLength);
  std::vector<std::string> keys = readKeys(bytes);
  view.summary = countText(split.count, "key", "keys");

  TextTable table({{"Block", Align::Right}, {"Key"}});
  JsonValue list = JsonValue::array();
  // Counted from 1, so the numbers match the blocks of viewLeagueData.
  for (size_t k = 1; k <= keys.size(); ++k) {
    table.addRow({std::to_string(k), keys[k - 1]});
    JsonValue key = JsonValue::object();
    key.set("block", static_cast<int64_t>(k));
    key.set("key", keys[k - 1]);
    list.push(std::move(key));
  }
  if (!table.empty()) view.text = table.render();
  view.json.set("keys", std::move(list));
  view.json.set("trailingBytes", static_cast<int64_t>(split.trailing));
  view.error = trailingError(split, kLeagueKeyLength);
  return view;
}

}  // namespace qrb::view
