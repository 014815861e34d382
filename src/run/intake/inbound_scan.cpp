// The inbound scan: lists the inbound folder and takes in the packets meant for this board.
#include "run/intake/inbound_scan.h"

#include "platform/dos_path.h"
#include "platform/listing_lines.h"
#include "platform/record_file.h"
#include "records/packet_name.h"
#include "run/intake/coordinator_inbound.h"
#include "run/intake/inbound_packet.h"
#include "run/intake/left_files.h"
#include "run/intake/node_inbound.h"
#include "run/intake/signature_check.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

constexpr const char* kInboundListingName = "DIR-INB.DAT";

std::string inboundFolder(const RunState& state) { return state.config.text(config::inboundDirectory); }

}  // namespace

RunResult runInboundScan(RunState& state) {
  FileSystem& files = state.io.files;
  // The code set when the log was opened stays current until a packet is handled. A
  // folder that is not there would list as empty, and the run would seem to have found
  // nothing: it is a failure instead.
  requireFolder(state, BoardFolder::Inbound);
  state.scanFolders = RunState::ScanFolders{resolvedFolder(files, inboundFolder(state)), ""};
  state.io.commands.run("dir /w " + inboundFolder(state) + "\\*.* >" + kInboundListingName);
  const bool coordinator = state.settings.coordinator;
  const std::string_view prefix = coordinator ? "QRI" : "QRO";
  // The signature files beside the packets, to tell of one whose packet is not there.
  const std::string_view signaturePrefix = coordinator ? "QSI" : "QSO";
  const std::string ownSignatureStem =
      coordinator ? "" : writeNodeIntoName("QSO00000.000", state.config.int16At(config::node)).substr(0, 8);
  readLeftFiles(state);

  for (const std::string& line : readTextLines(files, kInboundListingName)) {
    if (!line.empty() && line[0] == ' ') continue;
    const std::string listed = trimRight(line);
    const std::string upper = upperAscii(listed);
    // Every place of the line is searched, so several names on one line are each taken,
    // in the order they stand.
    for (size_t position = 1; position + 2 <= upper.size(); ++position) {
      if (std::string_view(upper).substr(position - 1, 3) == signaturePrefix) {
        leaveLoneSignature(state, listed, position, ownSignatureStem);
        continue;
      }
      if (std::string_view(upper).substr(position - 1, 3) != prefix) continue;
      if (coordinator) {
        coordinatorInboundPacket(state, listed, position);
      } else {
        nodeInboundPacket(state, listed, position);
      }
    }
  }
  finishLeftFiles(state);
  // The packets taken are deleted once the history that names them is written.
  deleteTakenPackets(state, coordinator ? Checkpoint::PacketBlock : Checkpoint::ListInstall);
  writeSignatureTally(state);
  state.scanFolders.reset();
  files.remove(kInboundListingName);
  return finishRun(state);
}

}  // namespace qrb
