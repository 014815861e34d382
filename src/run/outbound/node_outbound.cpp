// Node outbound: sends the game's local scores as a QRI packet to the route-to address.
#include "run/outbound/node_outbound.h"

#include "run/outbound/game_file.h"
#include "run/outbound/packet_serial.h"
#include "records/score_record.h"
#include "records/board_files.h"
#include "records/packet_name.h"
#include "run/outbound/stamp_local_scores.h"
#include "run/netmail/message_numbering.h"
#include "run/netmail/packet_netmail.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "records/address_form.h"
#include "platform/record_file.h"
#include "run/state/parse_address.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"

namespace qrb {

RunResult runNodeOutbound(RunState& state) {
  FileSystem& files = state.io.files;
  const std::string flagPath = joinPath(state.settings.gameDirectory, kNewsFlagName);
  const std::string localPath = joinPath(state.settings.gameDirectory, kLocalListName);
  showMode(state, " OUTBOUND ", 34);

  // Nothing new from the game: no packet. A flag file too short to count is cleared.
  setCheckpoint(state, Checkpoint::NodeGameFiles);
  requireFolder(state, BoardFolder::Game);
  if (!newsFlagSet(state, flagPath)) return finishRun(state);
  // No local list yet: the flag stays set, so the next run tries again.
  if (!localListHoldsContent(state, localPath, LocalCopy::WholeList)) return finishRun(state);
  requireFlagCanBeCleared(state, flagPath);
  showStep(state, kLocalRow, kLightGreen, "Scanning");

  nextMessageNumber(state);
  stampLocalScores(state, Checkpoint::NodeWorkList, Checkpoint::NodeLocalCopy, LocalCopy::WholeList);
  // A route-to text that is no address would still split into numbers (1:1xx/1 gives
  // 1:1/1), and the packet would go to a board nobody meant: refused before the serial
  // advances.
  const std::string routeTo = state.settings.routeTo;
  if (!signedAddress(routeTo)) {
    throw Failure("Route To Address (setup letter B) \"" + routeTo +
                  "\" is not a zone:net/node address; correct it with QRB-IBBS -SETUP");
  }
  const std::string packetName = packetTemplate("QRI", nextPacketSerial(state));
  AddressNumbers destination;
  parseAddress(state, routeTo, destination);
  showStep(state, kLocalRow, kBrightWhite, "Updating");

  setCheckpoint(state, Checkpoint::NodeNetmail);
  sendPacketNetmail(state, packetName, state.config.int16At(config::node), destination, routeTo);
  // The commit point: the packet and its message are on disk before the flag goes.
  commitPacketNetmail(state);
  files.remove(kWorkListName);
  files.remove(flagPath);
  showStep(state, kLocalRow, kYellow, "Complete");
  return finishRun(state);
}

}  // namespace qrb
