// Co-ordinator outbound: files the own scores, ranks the league and sends the list.
#include "run/outbound/coordinator_outbound.h"

#include "run/intake/install_top_list.h"
#include "run/outbound/game_file.h"
#include "run/outbound/packet_serial.h"
#include "records/score_record.h"
#include "records/board_files.h"
#include "records/packet_name.h"
#include "run/outbound/stamp_local_scores.h"
#include "run/league/league_files.h"
#include "records/league_records.h"
#include "run/league/ranking.h"
#include "run/netmail/message_numbering.h"
#include "run/netmail/packet_netmail.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"

namespace qrb {
namespace {

void rankLeague(RunState& state, RankingTable& table) {
  setCheckpoint(state, Checkpoint::LeagueRead);
  RecordFile data(state.io.files, kLeagueDataName, kScoreRecordLength, Access::Shared);
  int64_t records = data.count();
  RecordReader reader(data, records);
  for (int64_t r = 1; r <= records; ++r)
    offerToRanking(table, RankingEntry::fromScoreRecord(ScoreRecord::fromBytes(reader.record(r))));
  data.close();
}

// One packet and netmail for every node of the node list but the own board.
void sendToNodes(RunState& state) {
  const int16_t ownNode = state.config.int16At(config::node);
  setCheckpoint(state, Checkpoint::NodeListSend);
  RecordFile nodes(state.io.files, kNodeListName, kNodeRecordLength, Access::Shared);
  int64_t records = nodes.count();
  RecordReader reader(nodes, records);
  for (int64_t r = 1; r <= records; ++r) {
    NodeRecord node = NodeRecord::fromBytes(reader.record(r));
    if (node.node == ownNode) continue;
    std::string packetName = packetTemplate("QRO", nextPacketSerial(state));
    FtnAddress address{node.zone, node.net, node.node};
    AddressNumbers destination{static_cast<double>(node.zone), static_cast<double>(node.net),
                               static_cast<double>(node.node)};
    setCheckpoint(state, Checkpoint::ListNetmail);
    sendPacketNetmail(state, packetName, node.node, destination, addressText(address));
  }
  nodes.close();
}

}  // namespace

RunResult runCoordinatorOutbound(RunState& state) {
  FileSystem& files = state.io.files;
  const std::string& game = state.settings.gameDirectory;
  const std::string newsFlag = joinPath(game, kNewsFlagName);

  showMode(state, " CO-ORDINATOR OUTBOUND ", 28);
  setCheckpoint(state, Checkpoint::HubGameFiles);
  requireFolder(state, BoardFolder::Game);
  if (!newsFlagSet(state, newsFlag)) return finishRun(state);
  // Only the ten records that are filed of the own list are ever copied.
  if (!localListHoldsContent(state, joinPath(game, kLocalListName), LocalCopy::FiledRecords)) return finishRun(state);
  requireFlagCanBeCleared(state, newsFlag);

  // The own board's scores go into its block like any node's.
  showStep(state, kLocalRow, kLightGreen, "Scanning");
  nextMessageNumber(state);
  showStep(state, kLocalRow, kBrightWhite, "Sorting");
  stampLocalScores(state, Checkpoint::HubWorkList, Checkpoint::HubLocalCopy, LocalCopy::FiledRecords);
  showStep(state, kDatabaseRow, kBrightWhite, "Updating");
  fileLeagueBlock(state, ownBoardKey(state.config.text(config::bbsName)), kOwnBoardFiling, kWorkListName);
  showStep(state, kDatabaseRow, kYellow, "Completed");
  showStep(state, kLocalRow, kYellow, "Completed");
  files.remove(kWorkListName);

  // The whole league ranked into the ten places and the global high score.
  showStep(state, kGlobalRow, kLightGreen, "Scanning");
  nextMessageNumber(state);
  RankingTable table;
  clearRanking(table);
  showStep(state, kGlobalRow, kBrightWhite, "Sorting");
  rankLeague(state, table);
  writeRankedList(state, table);
  showStep(state, kGlobalRow, kYellow, "Completed");

  sendToNodes(state);
  // The commit point of the send loop: the league files, the high score, the packets and
  // their messages are on disk before the ranked list replaces the game's and the flag goes.
  commitPacketNetmail(state);

  setCheckpoint(state, Checkpoint::RankedListOpen);
  RecordFile rankedList(files, kWorkListName, kScoreRecordLength, Access::Shared);
  installTopList(state, rankedList, Checkpoint::RankedListInstall);
  files.remove(kWorkListName);
  files.remove(newsFlag);
  return finishRun(state);
}

}  // namespace qrb
