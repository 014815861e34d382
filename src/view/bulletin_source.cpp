#include "view/bulletin_source.h"

#include <algorithm>

#include "records/score_record.h"
#include "records/board_files.h"
#include "records/history_boards.h"
#include "records/packet_history.h"
#include "platform/current_folder.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/read_only_file.h"
#include "platform/record_file.h"
#include "records/config_record.h"
#include "view/bulletin_text.h"
#include "view/packet_history_dates.h"

namespace qrb::view {
namespace {

constexpr size_t kPlaces = 10;
constexpr size_t kListRecords = 11;  // ten places and the all-time high score

// For messages only. When the host path cannot be worked out the path is shown as given, so that
// the real problem is still reported.
std::string shownPath(FileSystem& files, std::string_view path) {
  try {
    return absoluteHostPath(files.hostPath(path));
  } catch (const Failure&) {
    return std::string(path);
  }
}

// The bytes of a file, nothing when it is missing; a BulletinProblem when it cannot be read.
std::optional<std::string> readFile(FileSystem& files, std::string_view path,
                                    LinkAtName link = LinkAtName::Followed) {
  try {
    return readWholeFile(files, path, kMaxBulletinFileBytes, link);
  } catch (const Failure& failure) {
    throw BulletinProblem(std::string("cannot read the league's files: ") + failure.what());
  }
}

// Checked before any record is cut out, since the readers divide by the record length and would
// silently pass over a partial record at the end. An empty file passes, as it holds no records.
void requireWholeRecords(std::string_view bytes, size_t length, const std::string& path) {
  size_t trailing = bytes.size() % length;
  if (trailing != 0) {
    throw BulletinProblem("damaged: " + path + ": " + std::to_string(trailing) + " bytes follow the last whole " +
                          std::to_string(length) + "-byte record");
  }
}

// Either sign is enough: a score of 0 with a player's name counts as filed, and so does a score
// whose name is blank.
bool holdsScore(const ScoreRecord& r) { return r.score != 0 || !bulletinText(r.playerName).empty(); }

// Brings a name to the form it is compared in with the keys of the league index. It is trimmed
// again after the cut, because the cut may leave a blank at the end that the trimmed index keys do
// not have.
std::string keyOf(std::string_view name) {
  std::string key = upperAscii(trimRight(name));
  if (key.size() > static_cast<size_t>(kLeagueKeyLength)) key.resize(kLeagueKeyLength);
  return trimRight(key);
}

// Counts the filed scores of one block and finds the best. A block is kBlockRecords records in a
// row, block 0 first.
BulletinBoard boardOf(std::string name, std::string address, std::string_view data, size_t block) {
  BulletinBoard board;
  board.name = std::move(name);
  board.address = std::move(address);
  size_t records = data.size() / kScoreRecordLength;
  // The end is held to the records present, so a block that the data file does not reach, wholly
  // or in part, yields fewer scores or none and nothing is read past the end.
  for (size_t r = block * kBlockRecords; r < std::min(records, (block + 1) * kBlockRecords); ++r) {
    ScoreRecord record = ScoreRecord::fromBytes(data.substr(r * kScoreRecordLength, kScoreRecordLength));
    if (!holdsScore(record)) continue;
    ++board.filed;
    // The first filed score is taken whatever its value, so a block with only negative scores
    // still gets its best.
    if (!board.best || record.score > *board.best) board.best = record.score;
  }
  return board;
}

// On a node: the health of the lists of its co-ordinator, from the node's history. A
// damaged history leaves it unknown, as the report dates of a co-ordinator. Their serials
// tell nothing (the co-ordinator numbers the lists of all its nodes from one counter):
// the report says when a list last came, and a co-ordinator never heard is silent only
// once this node has sent a packet (PACKET.CTL holds its last serial).
void loadCoordinatorLists(FileSystem& files, const ConfigRecord& config, BulletinLeague& league) {
  std::optional<PacketHistoryDates> history;
  try {
    history = PacketHistoryDates::load(files, "", configuredBoard(config));
  } catch (const BulletinProblem& problem) {
    league.reportDatesProblem = problem.what();
    return;
  }
  BulletinBoard lists;
  lists.name = "CO-ORDINATOR";
  lists.address = trimRight(config.text(config::routeTo));
  // A node without a history never installed a list.
  const PacketHistoryDates none;
  BulletinHealth health = (history ? *history : none).healthOf(configuredBoard(config), 'O', league.made, league.silentDays);
  if (!health.lastHeard) {
    const std::optional<std::string> serial = readFile(files, kPacketSerialName);
    health.silent = serial && holdsContent(static_cast<int64_t>(serial->size()));
  }
  lists.health = health;
  league.coordinatorLists = std::move(lists);
}

}  // namespace

// Adds to the places already in `league`, so it expects a fresh one. `path` serves only the
// message about a damaged file.
void readLeagueList(std::string_view bytes, const std::string& path, BulletinLeague& league) {
  requireWholeRecords(bytes, kScoreRecordLength, path);
  size_t records = std::min(bytes.size() / kScoreRecordLength, kListRecords);
  for (size_t k = 0; k < records; ++k) {
    ScoreRecord r = ScoreRecord::fromBytes(bytes.substr(k * kScoreRecordLength, kScoreRecordLength));
    if (!holdsScore(r)) continue;
    if (k < kPlaces) {
      // The place comes from the record's position: with the second record empty, the first and
      // third become places 1 and 3.
      league.places.push_back({static_cast<int>(k + 1), bulletinText(r.playerName), bulletinText(r.bbsName), r.score});
    } else {
      league.highScore = BulletinHighScore{bulletinText(r.playerName), bulletinText(r.bbsName), r.score};
    }
  }
}

void readLeagueBoards(std::string_view nodeList, std::string_view index, std::string_view data, int16_t ownNode,
                      const ReportHistory* history, BulletinLeague& league) {
  std::vector<std::string> keys;
  for (size_t r = 0; r < index.size() / kLeagueKeyLength; ++r) {
    keys.push_back(trimRight(index.substr(r * kLeagueKeyLength, kLeagueKeyLength)));
  }
  std::vector<bool> claimed(keys.size(), false);
  for (size_t r = 0; r < nodeList.size() / kNodeRecordLength; ++r) {
    NodeRecord node = NodeRecord::fromBytes(nodeList.substr(r * kNodeRecordLength, kNodeRecordLength));
    std::string address = std::to_string(node.zone) + ":" + std::to_string(node.net) + "/" + std::to_string(node.node);
    // A board files under its name: the first key equal to it owns its block.
    auto key = std::find(keys.begin(), keys.end(), keyOf(node.bbsName));
    BulletinBoard board;
    if (key == keys.end() || keyOf(node.bbsName).empty()) {
      board.name = bulletinText(node.bbsName);
      board.address = address;
    } else {
      size_t block = static_cast<size_t>(key - keys.begin());
      claimed[block] = true;
      board = boardOf(bulletinText(node.bbsName), address, data, block);
    }
    board.own = node.node == ownNode;
    // A co-ordinator without a history never took a packet: every board is unheard.
    static const PacketHistoryDates noHistory;
    if (!board.own) {
      board.health = (history ? *history : noHistory)
                         .healthOf({node.zone, node.net, node.node}, 'I', league.made, league.silentDays);
    }
    league.boards.push_back(std::move(board));
  }
  for (size_t b = 0; b < keys.size(); ++b) {
    if (!claimed[b]) league.boards.push_back(boardOf(bulletinText(keys[b]), "", data, b));
  }
  league.reportDates = history != nullptr;
}

BulletinLeague loadBulletinLeague(FileSystem& files, const std::string& title, DateTime made, int silentDays,
                                  bool listNeeded) {
  BulletinLeague league;
  league.title = cp437FromUtf8(title);
  league.made = made;
  league.silentDays = silentDays;

  const std::string configPath = shownPath(files, kConfigFileName);
  std::optional<std::string> configBytes = readFile(files, kConfigFileName);
  if (!configBytes) throw BulletinProblem("no configuration: " + configPath + " not found");
  if (!holdsContent(static_cast<int64_t>(configBytes->size()))) throw BulletinProblem("no configuration: " + configPath + " is empty");
  ConfigRecord config = ConfigRecord::fromBytes(*configBytes);
  league.boardName = bulletinText(config.text(config::bbsName));
  league.coordinator = config.flagOn(config::coordinatorFlag);

  const std::string listPath = joinPath(config.text(config::gameDirectory), kTopListName);
  // The game's account may write the game folder: a link at the list's name is not read.
  std::optional<std::string> list = readFile(files, listPath, LinkAtName::Refused);
  if (!list && listNeeded) throw BulletinProblem("no league list yet: " + shownPath(files, listPath) + " not found");
  if (list) readLeagueList(*list, shownPath(files, listPath), league);

  if (league.coordinator) {
    std::string parts[3];
    const char* names[3] = {kNodeListName, kLeagueIndexName, kLeagueDataName};
    const size_t lengths[3] = {kNodeRecordLength, kLeagueKeyLength, kScoreRecordLength};
    for (int i = 0; i < 3; ++i) {
      std::optional<std::string> bytes = readFile(files, names[i]);
      if (!bytes) continue;
      requireWholeRecords(*bytes, lengths[i], shownPath(files, names[i]));
      parts[i] = std::move(*bytes);
    }
    // A damaged history costs the dates alone: the bulletins are made, the column of
    // dates says "unknown", as qrb-ibbs carries on beside such a history.
    std::optional<PacketHistoryDates> history;
    std::string historyProblem;
    try {
      history = PacketHistoryDates::load(files, parts[0], configuredBoard(config));
    } catch (const BulletinProblem& problem) {
      historyProblem = problem.what();
      history.emplace();
    }
    readLeagueBoards(parts[0], parts[1], parts[2], config.int16At(config::node), history ? &*history : nullptr, league);
    league.reportDatesProblem = historyProblem;
  } else {
    loadCoordinatorLists(files, config, league);
  }
  return league;
}

}  // namespace qrb::view
