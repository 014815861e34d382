// RunState: everything one run of the program holds in memory, and its ways out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/folder_names.h"
#include "platform/platform.h"
#include "platform/record_file.h"
#include "records/config_record.h"
#include "records/kept_history.h"
#include "records/league_records.h"
#include "records/secret_key_record.h"
#include "records/sign_policy.h"
#include "records/signature_tally.h"
#include "records/trusted_key_record.h"
#include "run/state/checkpoint.h"
#include "run/state/parse_address.h"
#include "run/state/run_result.h"

namespace qrb {

// The line end of the log's lines.
inline constexpr std::string_view kLineEnd = "\r\n";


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

// A node list as read (its bytes) and its records by node number, each number's in the
// order of the list.
struct ListedNodes {
  using ByNumber = std::map<int16_t, std::vector<NodeRecord>>;
  std::string bytes;
  ByNumber byNumber;
};

// The paths of the packets taken in a run, in the order they were taken; whether a path
// is among them is found without going through them all.
class TakenPackets {
 public:
  void add(std::string_view path) {
    if (known_.emplace(path).second) order_.emplace_back(path);
  }
  bool contains(std::string_view path) const { return known_.find(path) != known_.end(); }
  bool empty() const { return order_.empty(); }
  void clear() {
    order_.clear();
    known_.clear();
  }
  std::vector<std::string>::const_iterator begin() const { return order_.begin(); }
  std::vector<std::string>::const_iterator end() const { return order_.end(); }

 private:
  std::vector<std::string> order_;
  std::set<std::string, std::less<>> known_;
};

struct RunState {
  explicit RunState(Platform& platform) : io(platform) {}

  Platform& io;
  // The code of the current checkpoint (from kCheckpoints), or empty before the first.
  std::string_view checkpoint;
  ConfigRecord config;
  RunSettings settings;
  ActivityLog log;
  // The positions that every split of the run carries on from the one before.
  AddressPositions addressPositions;
  // The node-list compiler's record under construction: its numbers carry on from pair
  // to pair and from compile to compile within one setup run.
  AddressNumbers compilerAddress;
  // Message numbering: the highest stored-message number seen in this run, and the
  // number the run's next message takes (beyond the 32-bit range when none is left).
  int32_t runningMaximum = 0;
  int64_t nextMessage = 0;
  // The configured folders (bits of BoardFolder, run/state/required_folder.h) whose names
  // this run found to match one host entry each.
  unsigned caseCheckedFolders = 0;
  // True once a numbering of this run has read the netmail folder: a later one continues
  // from its result.
  bool netmailNumbered = false;
  // Packets sent in this run.
  int packetsSent = 0;
  // Inbound: the packet history, read when the first packet is looked up in it (not kept
  // when something other than a regular file holds its name and cannot be moved aside),
  // and the paths of the packets taken in this run, deleted once the history naming them
  // is written.
  std::optional<KeptHistory> packetHistory;
  bool packetHistoryIgnored = false;
  TakenPackets takenPackets;
  // Inbound: the names of the files of the inbound folder that are not this board's, as
  // the last run left them (read at the start of the scan) and as this run finds them;
  // and the node list as last read, with its records by node number.
  std::set<std::string> leftBefore;
  std::set<std::string> leftNow;
  std::optional<ListedNodes> listedNodes;
  // What the inbound scan keeps from its listing to its end: the host folder that it
  // listed, in which every packet named by the listing is opened, and the game folder,
  // checked and matched when the first packet sets the news flag.
  struct ScanFolders {
    std::string inboundHost, gameHost;
  };
  std::optional<ScanFolders> scanFolders;
  // Inbound: the board's policy and the keys it trusts, read at the first packet
  // (run/intake/signature_check.h).
  struct Signing {
    SignPolicy policy = SignPolicy::Open;
    std::vector<TrustedKey> keys;
    // The packets waiting for their signatures as the last run left them (read when the
    // first one waits) and as this run finds them, each with the minute first seen.
    std::optional<std::map<std::string, int64_t>> waitedBefore;
    std::map<std::string, int64_t> waitingNow;
    // What the health report is to count of this run's packets (QRB-SIGS.DAT).
    std::vector<TallyEntry> tally;
  };
  std::optional<Signing> signing;
  // The league index as last read (its whole records), and the block of the first key
  // of each spelling in it, right-trimmed: as stored, and upper-cased, each made when a
  // filing first compares that way (run/league/league_files.cpp).
  struct LeagueKeys {
    using Blocks = std::unordered_map<std::string, int64_t>;
    std::string bytes;
    std::optional<Blocks> asStored, upperCased;
  };
  std::optional<LeagueKeys> leagueKeys;
  // Files written in place since the last commit point (run/state/written_in_place.h).
  std::vector<std::string> writtenInPlace;
  // Packets and messages written under scratch names, waiting for their names until the
  // send loop commits them together (run/netmail/packet_netmail.h).
  struct StagedSend {
    std::string packetScratch, packetPath, messageScratch, destination;
    std::unique_ptr<RecordFile> packet, message;  // open until they have their names
    // On a board with a key pair: the packet's signature file beside it and the second
    // message that attaches it, committed with the packet and its message.
    std::string signatureScratch, signaturePath, signatureMessageScratch;
    std::unique_ptr<RecordFile> signature, signatureMessage;
  };
  std::vector<StagedSend> stagedSends;
  // What the send loop keeps from its first packet to its commit point, and drops there:
  // the host folders it matched and the names of the data folder it read, which give
  // every packet name of the loop (run/netmail/packet_netmail.h).
  struct SendFolders {
    std::string dataHost, netmailHost;
    FolderNames dataNames;
    // The board's key pair, when it has one (sign/board_keys.h): every packet of the
    // loop is signed with it.
    std::optional<SecretKeyRecord> signingKey;
  };
  std::optional<SendFolders> sendFolders;
};

// Makes a checkpoint current; the failure handler reports the one current when a
// failure happens.
void setCheckpoint(RunState& state, Checkpoint checkpoint);

// The end of every run: close the log (a log that cannot be closed is left to the
// process end), light grey on black; gives the status.
RunResult endRun(RunState& state, int status);

// The normal end of an outbound or inbound run: one second's pause that a key cuts
// short, clear screen, close the log (a failure there is a failure of the run), then
// endRun with exit status 0.
RunResult finishRun(RunState& state);

}  // namespace qrb
