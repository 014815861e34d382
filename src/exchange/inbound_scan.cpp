// The inbound scan: lists the inbound folder and takes in the packets meant for this board.
#include "exchange/inbound_scan.h"

#include "exchange/install_top_list.h"
#include "exchange/score_record.h"
#include "hub/coordinator_inbound.h"
#include "platform/dos_path.h"
#include "platform/listing_lines.h"
#include "platform/record_file.h"
#include "shell/activity_log.h"
#include "shell/run_state.h"
#include "shell/status_screen.h"

namespace qrb {
namespace {

constexpr const char* kInboundListingName = "DIR-INB.DAT";

std::string inboundFolder(const RunState& state) { return state.config.text(config::inboundDirectory); }

// A QRO packet found in the listing: installed as the league list when it carries this
// node's number, left in place when it is for another node.
void nodeInboundPacket(RunState& state, std::string_view line, size_t position) {
  FileSystem& files = state.io.files;
  const std::string name(candidateName(line, position));
  logLine(state, "Inbound File: " + name);
  showMode(state, " INBOUND ", 34);
  showStep(state, kGlobalRow, kLightGreen, "Scanning");

  const std::string expected = writeNodeIntoName("QRO00000.000", state.config.int16At(config::node));
  if (name.substr(0, 8) == expected.substr(0, 8)) {
    setCheckpoint(state, "ERROR:005");
    const std::string packetPath = joinOutsideName(inboundFolder(state), name);
    RecordFile packet(files, packetPath, kScoreRecordLength, Access::Default);
    if (packet.length() < 2) {
      packet.close();
      files.remove(packetPath);
    } else {
      showStep(state, kDatabaseRow, kBrightWhite, "Updating");
      installTopList(state, packet, "ERROR:006");
      files.remove(packetPath);
      showStep(state, kDatabaseRow, kYellow, "Completed");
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

void runInboundScan(RunState& state) {
  FileSystem& files = state.io.files;
  // The code set when the log was opened stays current until a packet is handled.
  state.io.commands.run("dir /w " + inboundFolder(state) + "\\*.* >" + kInboundListingName);
  const bool coordinator = state.settings.coordinator;
  const std::string_view prefix = coordinator ? "QRI" : "QRO";

  for (const std::string& line : readTextLines(files, kInboundListingName)) {
    if (!line.empty() && line[0] == ' ') continue;
    const std::string upper = upperAscii(trimRight(line));
    // Every place of the line is searched, so several names on one line are each taken,
    // in the order they stand.
    for (size_t position = 1; position + 2 <= upper.size(); ++position) {
      if (std::string_view(upper).substr(position - 1, 3) != prefix) continue;
      if (coordinator) {
        coordinatorInboundPacket(state, upper, position);
      } else {
        nodeInboundPacket(state, upper, position);
      }
    }
  }
  files.remove(kInboundListingName);
  finishRun(state);
}

}  // namespace qrb
