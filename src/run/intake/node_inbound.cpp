// Node inbound: installs the league list found by the inbound scan.
#include "run/intake/node_inbound.h"

#include <utility>

#include "platform/dos_path.h"
#include "records/score_record.h"
#include "records/packet_name.h"
#include "records/history_boards.h"
#include "run/intake/install_top_list.h"
#include "run/intake/left_files.h"
#include "run/intake/packet_intake.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"

namespace qrb {
namespace {

// The most a QRO packet holds: the ten places and the all-time high score.
constexpr int64_t kLeagueListRecords = 11;

// Installs a QRO packet of this node as the game's league list.
class LeagueListInstaller : public PacketTaker {
 public:
  LeagueListInstaller(HistoryBoard own, std::string coordinator) : own_(own), coordinator_(std::move(coordinator)) {}

  char kind() const override { return 'O'; }
  // The lists that reach this board are its own, all of them from its co-ordinator.
  HistoryBoard board(std::string_view /*content*/) const override { return own_; }
  Checkpoint openCode() const override { return Checkpoint::ListPacketOpen; }
  // No co-ordinator writes a longer list; not one byte of it is read.
  std::optional<std::string> refusedUnread(int64_t length) const override {
    if (length <= kLeagueListRecords * kScoreRecordLength) return std::nullopt;
    return std::to_string(length) + " bytes, more than the " + std::to_string(kLeagueListRecords) +
           " records of a league list";
  }
  int64_t bytesRead(int64_t length) const override { return length / kScoreRecordLength * kScoreRecordLength; }
  // The lists come from the co-ordinator that this node's packets are routed to.
  std::string sender(std::string_view /*content*/) const override { return "CO-ORDINATOR of " + coordinator_; }
  void take(RunState& state, const std::string& content) override {
    showStep(state, kDatabaseRow, kBrightWhite, "Updating");
    installTopList(state, content, Checkpoint::ListInstall);
    showStep(state, kDatabaseRow, kYellow, "Completed");
  }

 private:
  HistoryBoard own_;
  std::string coordinator_;
};

}  // namespace

void nodeInboundPacket(RunState& state, std::string_view listed, size_t position) {
  const std::string name(candidateName(listed, position));
  const int16_t ownNode = state.config.int16At(config::node);
  const std::string expected = writeNodeIntoName("QRO00000.000", ownNode);
  const bool ours = upperAscii(name).substr(0, 8) == expected.substr(0, 8);
  // A packet for another node stays where it is; only the run that first finds it says so.
  if (!ours) {
    const bool known = leftBefore(state, name);
    noteLeft(state, name);
    if (known) return;
  }

  logLine(state, "Inbound File: " + upperAscii(name));
  showMode(state, " INBOUND ", 34);
  showStep(state, kGlobalRow, kLightGreen, "Scanning");
  if (ours) {
    setCheckpoint(state, Checkpoint::ListPacketOpen);
    const std::string path = inboundPacketPath(state, name);
    LeagueListInstaller installer(configuredBoard(state.config), trimRight(state.settings.routeTo));
    takeListedPacket(state, path, name, installer);
  }
  showStep(state, kGlobalRow, kYellow, "Completed");
}

}  // namespace qrb
