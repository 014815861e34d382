// RunState: everything one run of the program holds in memory, and its ways out.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "records/config_record.h"
#include "records/kept_history.h"
#include "run/state/parse_address.h"

namespace qrb {

// The texts made at start: the line end, the flag-on byte and the NUL filler that the
// message header's text fields are built on.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kFlagOnText = "\x05";
inline const std::string kNulFiller(36, '\0');

// Exit statuses. A scheduler can tell a failed run from a good one.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The activity log while it is open: the file and the position of the next write.
struct ActivityLog {
  std::optional<FileSystem::Handle> handle;
  int64_t writePosition = 0;
};

// The settings derived from the record by loadConfig (run/state/load_config.h), fixed for the whole run.
struct RunSettings {
  bool coordinator = false;
  std::string routeTo;
  std::string ownAddress;
  std::string logDirectory;
  std::string gameDirectory;
};

struct RunState {
  explicit RunState(Platform& platform) : io(platform) {}

  Platform& io;
  // The current checkpoint code, "ERROR:" and three digits, or empty before the first.
  std::string checkpoint;
  ConfigRecord config;
  RunSettings settings;
  ActivityLog log;
  // The positions that every split of the run carries on from the one before.
  AddressPositions addressPositions;
  // The node-list compiler's record under construction: its numbers carry on from pair
  // to pair and from compile to compile within one setup run.
  AddressNumbers compilerAddress;
  // Message numbering: the highest number seen in this run and the last number used.
  int32_t runningMaximum = 0;
  int32_t messageCounter = 0;
  // Packets sent in this run.
  int packetsSent = 0;
  // Inbound: the packet history, read when the first packet is looked up in it (not kept
  // when something other than a regular file holds its name and cannot be moved aside),
  // and the paths of the packets taken in this run, deleted once the history naming them
  // is written.
  std::optional<KeptHistory> packetHistory;
  bool packetHistoryIgnored = false;
  std::vector<std::string> takenPackets;
  // Inbound: the names of the files of the inbound folder that are not this board's, as
  // the last run left them (read at the start of the scan) and as this run finds them;
  // and the node numbers of the node list, read when a name left before is met again.
  std::set<std::string> leftBefore;
  std::set<std::string> leftNow;
  std::optional<std::set<int16_t>> listedNodes;
};

// Thrown to end the program with an exit status; caught at the top of runProgram.
struct ProgramEnd {
  int status;
};

// Makes a checkpoint code current; the failure handler reports the one current when a
// failure happens.
void setCheckpoint(RunState& state, std::string_view code);

// The normal end of an outbound or inbound run: one second's pause that a key cuts
// short, clear screen, close the log, light grey on black, exit status 0.
[[noreturn]] void finishRun(RunState& state);

// The end of the usage screen and the failure handler: close the log, light grey on
// black, end with the status given.
[[noreturn]] void endRun(RunState& state, int status);

}  // namespace qrb
