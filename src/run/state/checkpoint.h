// The checkpoint codes: what each one guards and which step of a run makes it current.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qrb {

// One checkpoint of a run. The failure handler shows the code of the one current.
enum class Checkpoint : uint8_t {
  ConfigRead,         // ERROR:001
  LogOpen,            // ERROR:002
  NodeWorkList,       // ERROR:003
  NodeLocalCopy,      // ERROR:004
  ListPacketOpen,     // ERROR:005
  ListInstall,        // ERROR:006
  NodeListMatch,      // ERROR:007
  NodePacketOpen,     // ERROR:008
  PacketIndex,        // ERROR:009
  PacketFirstRecord,  // ERROR:010
  PacketReopen,       // ERROR:011
  PacketBlock,        // ERROR:012
  NodeGameFiles,      // ERROR:013
  NodeNetmail,        // ERROR:014
  HubGameFiles,       // ERROR:015
  HubWorkList,        // ERROR:016
  HubLocalCopy,       // ERROR:017
  OwnIndex,           // ERROR:018
  OwnWorkList,        // ERROR:019
  OwnBlock,           // ERROR:020
  LeagueRead,         // ERROR:021
  NodeListSend,       // ERROR:022
  ListNetmail,        // ERROR:023
  RankedListOpen,     // ERROR:024
  RankedListInstall,  // ERROR:025
  RankedListWrite,    // ERROR:026
  PacketSource,       // ERROR:027
  PacketCopy,         // ERROR:028
  MessageHeader,      // ERROR:029
  MessageBody,        // ERROR:030
  NumberProbe,        // ERROR:031
  NetmailListing,     // ERROR:032
  ListingRead,        // ERROR:033
  HighestNumber,      // ERROR:034
  NumberPiece,        // ERROR:035
  NodeListSource,     // ERROR:036
  NodeListCompile,    // ERROR:037
  PacketRefused,      // ERROR:038
  PacketHistory,      // ERROR:039
};

// The step of a run that makes a checkpoint current.
enum class RunStep : uint8_t {
  StartUp,
  NodeOutbound,
  NodeInbound,
  CoordinatorInbound,
  CoordinatorOutbound,
  Ranking,
  MessageNumbering,
  PacketNetmail,
  PacketIntake,
  NodeListCompiler,
};

struct CheckpointEntry {
  Checkpoint checkpoint;
  std::string_view code;   // as the failure handler shows it
  std::string_view words;  // what it guards
  RunStep step;
};

// Every checkpoint, grouped by step; within a step in the order a pass of the step makes
// them current (a step that loops starts again at its first).
inline constexpr std::array<CheckpointEntry, 39> kCheckpoints{{
    {Checkpoint::ConfigRead, "ERROR:001", "opening QRB-IBBS.CFG and reading its record", RunStep::StartUp},
    {Checkpoint::LogOpen, "ERROR:002", "opening the log, tidying the current folder, the status screen and the inbound listing", RunStep::StartUp},

    {Checkpoint::NodeGameFiles, "ERROR:013", "testing QUORBA.PLK and QUORBA.IBT", RunStep::NodeOutbound},
    {Checkpoint::NodeWorkList, "ERROR:003", "creating QRB-IBBS.TMP", RunStep::NodeOutbound},
    {Checkpoint::NodeLocalCopy, "ERROR:004", "copying QUORBA.IBT into QRB-IBBS.TMP, the packet serial and the route",
     RunStep::NodeOutbound},
    {Checkpoint::NodeNetmail, "ERROR:014", "handing the work list to the netmail writer", RunStep::NodeOutbound},

    {Checkpoint::ListPacketOpen, "ERROR:005", "opening a received list packet", RunStep::NodeInbound},
    {Checkpoint::ListInstall, "ERROR:006", "replacing TOP-IBBS.DAT and deleting the packet", RunStep::NodeInbound},

    {Checkpoint::NodeListMatch, "ERROR:007", "reading QRB-NODE.DAT to match the packet to a node",
     RunStep::CoordinatorInbound},
    {Checkpoint::NodePacketOpen, "ERROR:008", "opening the node packet", RunStep::CoordinatorInbound},
    {Checkpoint::PacketFirstRecord, "ERROR:010", "reading the packet's BBS name and writing QUORBA.PLK",
     RunStep::CoordinatorInbound},
    {Checkpoint::PacketIndex, "ERROR:009", "finding or adding the sending BBS in QRB-IBBS.IDX",
     RunStep::CoordinatorInbound},
    {Checkpoint::PacketReopen, "ERROR:011", "opening the node packet again", RunStep::CoordinatorInbound},
    {Checkpoint::PacketBlock, "ERROR:012", "writing the BBS's block of QRB-IBBS.DAT and deleting the packet",
     RunStep::CoordinatorInbound},

    {Checkpoint::HubGameFiles, "ERROR:015", "testing QUORBA.PLK and QUORBA.IBT", RunStep::CoordinatorOutbound},
    {Checkpoint::HubWorkList, "ERROR:016", "creating QRB-IBBS.TMP", RunStep::CoordinatorOutbound},
    {Checkpoint::HubLocalCopy, "ERROR:017", "copying QUORBA.IBT into QRB-IBBS.TMP", RunStep::CoordinatorOutbound},
    {Checkpoint::OwnIndex, "ERROR:018", "finding or adding the own BBS in QRB-IBBS.IDX", RunStep::CoordinatorOutbound},
    {Checkpoint::OwnWorkList, "ERROR:019", "opening QRB-IBBS.TMP again", RunStep::CoordinatorOutbound},
    {Checkpoint::OwnBlock, "ERROR:020", "writing the own block of QRB-IBBS.DAT", RunStep::CoordinatorOutbound},
    {Checkpoint::LeagueRead, "ERROR:021", "reading QRB-IBBS.DAT into the ranking", RunStep::CoordinatorOutbound},
    {Checkpoint::NodeListSend, "ERROR:022", "reading QRB-NODE.DAT for the distribution", RunStep::CoordinatorOutbound},
    {Checkpoint::ListNetmail, "ERROR:023", "handing the list to the netmail writer for one node",
     RunStep::CoordinatorOutbound},
    {Checkpoint::RankedListOpen, "ERROR:024", "opening QRB-IBBS.TMP after the distribution",
     RunStep::CoordinatorOutbound},
    {Checkpoint::RankedListInstall, "ERROR:025", "replacing TOP-IBBS.DAT with the ranked list",
     RunStep::CoordinatorOutbound},

    {Checkpoint::RankedListWrite, "ERROR:026", "writing the ranked list and updating QRB-IBBS.GHS", RunStep::Ranking},

    {Checkpoint::NumberProbe, "ERROR:031", "writing the probe 0.MSG", RunStep::MessageNumbering},
    {Checkpoint::NetmailListing, "ERROR:032", "listing the netmail folder into QRB-MSG.DAT",
     RunStep::MessageNumbering},
    {Checkpoint::ListingRead, "ERROR:033", "reading QRB-MSG.DAT", RunStep::MessageNumbering},
    {Checkpoint::NumberPiece, "ERROR:035", "appending a message number to QRB-MSG.TMP", RunStep::MessageNumbering},
    {Checkpoint::HighestNumber, "ERROR:034", "finding the highest message number in QRB-MSG.TMP",
     RunStep::MessageNumbering},

    {Checkpoint::PacketSource, "ERROR:027", "opening QRB-IBBS.TMP as the packet's source", RunStep::PacketNetmail},
    {Checkpoint::PacketCopy, "ERROR:028", "creating the packet and copying the records", RunStep::PacketNetmail},
    {Checkpoint::MessageHeader, "ERROR:029", "creating the message and writing its header", RunStep::PacketNetmail},
    {Checkpoint::MessageBody, "ERROR:030", "appending the message body; putting the packets and messages on disk under their names", RunStep::PacketNetmail},

    {Checkpoint::PacketHistory, "ERROR:039", "reading and writing the packet history QRB-DUPE.DAT",
     RunStep::PacketIntake},
    {Checkpoint::PacketRefused, "ERROR:038", "moving a refused packet into BAD", RunStep::PacketIntake},

    {Checkpoint::NodeListSource, "ERROR:036", "deleting QRB-NODE.DAT and opening QRB-NODE.LST",
     RunStep::NodeListCompiler},
    {Checkpoint::NodeListCompile, "ERROR:037", "creating QRB-NODE.DAT and compiling the entries",
     RunStep::NodeListCompiler},
}};

// The table's entry of a checkpoint.
constexpr const CheckpointEntry& checkpointEntry(Checkpoint checkpoint) {
  for (const CheckpointEntry& entry : kCheckpoints) {
    if (entry.checkpoint == checkpoint) return entry;
  }
  return kCheckpoints.front();  // not reached: the table holds every checkpoint
}

// The code of a checkpoint, "ERROR:" and three digits.
constexpr std::string_view checkpointCode(Checkpoint checkpoint) { return checkpointEntry(checkpoint).code; }

}  // namespace qrb
