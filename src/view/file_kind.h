// FileKind: which file of the system a name denotes, and how its records are laid out.
#pragma once

#include <string>
#include <string_view>

namespace qrb::view {

enum class FileKind {
  Unknown,
  LocalList,      // QUORBA.IBT
  TopList,        // TOP-IBBS.DAT
  WorkList,       // QRB-IBBS.TMP
  NodePacket,     // QRInnnnn.sss
  RankedPacket,   // QROnnnnn.sss
  Packet,         // QR-nnnnn.sss: a node number of six characters covers the letter
  LeagueData,     // QRB-IBBS.DAT
  LeagueIndex,    // QRB-IBBS.IDX
  NodeList,       // QRB-NODE.DAT
  HighScore,      // QRB-IBBS.GHS
  Config,         // QRB-IBBS.CFG
  PacketSerial,   // PACKET.CTL
  StoredMessage,  // n.MSG
  ActivityLog,    // QRB-IBBS.LOG
  PacketHistory,  // QRB-DUPE.DAT
  NodeListText,   // QRB-NODE.LST
  Bulletin,       // name.ANS, name.ASC: the bulletins qrb-bulletin writes
  Signature,      // QSInnnnn.sss, QSOnnnnn.sss: the signature file beside a packet
  TrustedKeys,    // QRB-TRST.DAT
};

// The kind of file a name (the last component of a path) denotes, whatever its case.
FileKind fileKindFor(std::string_view name);

// The word that names the kind in JSON ("localList", "nodePacket", ...).
const char* kindWord(FileKind kind);
// A few words for a reader ("the game's local score list", ...).
const char* kindDescription(FileKind kind);

// What a packet name carries: its prefix, the node number and the serial text.
struct PacketName {
  std::string prefix;  // "QRI", "QRO", or "QR" when a long negative node covers the letter
  int node = 0;
  std::string serial;
};
// Splits a packet name; false when the name is no packet name.
bool parsePacketName(std::string_view name, PacketName& out);

// The last component of a host path or a DOS path (after the last "/" or "\\").
std::string baseName(std::string_view path);

}  // namespace qrb::view
