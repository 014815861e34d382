// Fuzzes the co-ordinator's outbound readers: the node list QRB-NODE.DAT, the league
// index and data, the global high score QRB-IBBS.GHS and the game's own list QUORBA.IBT,
// in that order in the input. An -IBBSOUT run ends normally or through the failure
// handler; a normal end installs an eleven-record ranked list whose ten places fall and
// whose high score is at least place 1, and sends one packet to every other node.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/score_record.h"
#include "records/high_score_record.h"
#include "records/league_records.h"
#include "run/league/ranking.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string nodes = in.ConsumeRandomLengthString(41 * 12);
  std::string index = in.ConsumeRandomLengthString(25 * 12);
  std::string league = in.ConsumeRandomLengthString(74 * 30);
  std::string high = in.ConsumeRandomLengthString(80);
  std::string local = in.ConsumeRemainingBytesAsString();

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(true).bytes());
  fuzz::putFile(kNodeListName, nodes);
  fuzz::putFile(kLeagueIndexName, index);
  fuzz::putFile(kLeagueDataName, league);
  fuzz::putFile(kHighScoreName, high);
  fuzz::putFile("QRB/GAME/QUORBA.IBT", local);
  fuzz::putFile("QRB/GAME/QUORBA.PLK", "\x05\x05");

  fuzz::FuzzPlatform p;
  int status = p.run({"-IBBSOUT"});
  fuzz::require(status == kExitOk || status == kExitFailure, "an outbound run ended with the usage status");
  if (nodes.size() >= 2) fuzz::require(fuzz::boardFile(kNodeListName) == nodes, "the run changed the node list");
  if (status != kExitOk || local.size() < 2) return 0;

  std::string top = fuzz::boardFile("QRB/GAME/TOP-IBBS.DAT").value_or("");
  fuzz::require(top.size() == static_cast<size_t>(kRankedListRecords * kScoreRecordLength),
                "the ranked list is not eleven records");
  int32_t previous = 0;
  for (int place = 0; place < kRankingPlaces; ++place) {
    int32_t score = ScoreRecord::fromBytes(std::string_view(top).substr(place * kScoreRecordLength)).score;
    fuzz::require(score >= 0, "a place holds a negative score");
    fuzz::require(place == 0 || score <= previous, "the places do not fall");
    previous = score;
  }
  int32_t first = ScoreRecord::fromBytes(top).score;
  int32_t best = ScoreRecord::fromBytes(std::string_view(top).substr(kRankingPlaces * kScoreRecordLength)).score;
  fuzz::require(best >= first, "the high score is below place 1");

  size_t others = 0;
  for (size_t at = 0; at + kNodeRecordLength <= nodes.size(); at += kNodeRecordLength) {
    if (NodeRecord::fromBytes(std::string_view(nodes).substr(at)).node != 1) ++others;
  }
  fuzz::require(fuzz::boardNames("QRB/DATA").size() == others, "not one packet for every other node");
  fuzz::require(fuzz::boardNames("QRB/NETMAIL").size() == others, "not one message for every other node");
  fuzz::require(!fuzz::boardFile("QRB/GAME/QUORBA.PLK"), "the news flag stayed after sending");
  return 0;
}
