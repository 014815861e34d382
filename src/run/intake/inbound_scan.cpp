// The inbound scan: lists the inbound folder and takes in the packets meant for this board.
#include "run/intake/inbound_scan.h"

#include "run/intake/inbound_packet.h"
#include "run/intake/install_top_list.h"
#include "records/score_record.h"
#include "run/intake/coordinator_inbound.h"
#include "platform/dos_path.h"
#include "platform/listing_lines.h"
#include "platform/record_file.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"

namespace qrb {
namespace {

constexpr const char* kInboundListingName = "DIR-INB.DAT";

std::string inboundFolder(const RunState& state) { return state.config.text(config::inboundDirectory); }

// The most a QRO packet holds: the ten places and the all-time high score.
constexpr int64_t kLeagueListRecords = 11;

// A QRO packet found in the listing: installed as the league list when it carries this
// node's number, left in place when it is for another node. `listed` is the listing line
// in the case it was written in, so the packet is opened by the very name it showed.
void nodeInboundPacket(RunState& state, std::string_view listed, size_t position) {
  FileSystem& files = state.io.files;
  const std::string name(candidateName(listed, position));
  logLine(state, "Inbound File: " + upperAscii(name));
  showMode(state, " INBOUND ", 34);
  showStep(state, kGlobalRow, kLightGreen, "Scanning");

  const int16_t ownNode = state.config.int16At(config::node);
  const std::string expected = writeNodeIntoName("QRO00000.000", ownNode);
  if (upperAscii(name).substr(0, 8) == expected.substr(0, 8)) {
    setCheckpoint(state, Checkpoint::ListPacketOpen);
    const std::string packetPath = joinOutsideName(inboundFolder(state), name);
    // A link, folder, FIFO or socket of that name is passed over as a folder is.
    std::optional<FileSystem::Handle> opened;
    if (!takenInThisRun(state, packetPath)) opened = files.openListed(packetPath);
    if (opened) {
      RecordFile packet(files, *opened, kScoreRecordLength);
      const int64_t length = packet.length();
      if (length < 2) {
        packet.close();
        files.remove(packetPath);
      } else if (length > kLeagueListRecords * kScoreRecordLength) {
        // No co-ordinator writes such a list; not one byte of it is read.
        packet.close();
        refusePacket(state, packetPath, name,
                     std::to_string(length) + " bytes, more than the " + std::to_string(kLeagueListRecords) +
                         " records of a league list");
      } else {
        const std::string records =
            packet.readBytes(0, static_cast<size_t>(length / kScoreRecordLength * kScoreRecordLength));
        packet.close();
        if (enterUnlessStale(state, packetPath, name, 'O', ownNode, records)) {
          showStep(state, kDatabaseRow, kBrightWhite, "Updating");
          installTopList(state, records, Checkpoint::ListInstall);
          packetTaken(state, packetPath);
          showStep(state, kDatabaseRow, kYellow, "Completed");
        }
      }
    }
  }
  showStep(state, kGlobalRow, kYellow, "Completed");
}

}  // namespace

std::string_view candidateName(std::string_view line, size_t position) {
  std::string_view name = line.substr(position - 1, 12);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

RunResult runInboundScan(RunState& state) {
  FileSystem& files = state.io.files;
  // The code set when the log was opened stays current until a packet is handled.
  state.io.commands.run("dir /w " + inboundFolder(state) + "\\*.* >" + kInboundListingName);
  const bool coordinator = state.settings.coordinator;
  const std::string_view prefix = coordinator ? "QRI" : "QRO";

  for (const std::string& line : readTextLines(files, kInboundListingName)) {
    if (!line.empty() && line[0] == ' ') continue;
    const std::string listed = trimRight(line);
    const std::string upper = upperAscii(listed);
    // Every place of the line is searched, so several names on one line are each taken,
    // in the order they stand.
    for (size_t position = 1; position + 2 <= upper.size(); ++position) {
      if (std::string_view(upper).substr(position - 1, 3) != prefix) continue;
      if (coordinator) {
        coordinatorInboundPacket(state, listed, position);
      } else {
        nodeInboundPacket(state, listed, position);
      }
    }
  }
  // The packets taken are deleted once the history that names them is written.
  deleteTakenPackets(state, coordinator ? Checkpoint::PacketBlock : Checkpoint::ListInstall);
  files.remove(kInboundListingName);
  return finishRun(state);
}

}  // namespace qrb
