/*
 * Decides from a name alone, never from content, what kind of file it is, and gives each kind a
 * word for JSON and a phrase for readers. fileKindFor strips the folders, upper-cases the name and
 * tries fixed names, then signature and packet names, then extensions. Packet names are taken
 * apart by parsePacketName, which signature names pass through as well.
 */
#include "view/file_kind.h"

#include <cctype>

#include "platform/dos_path.h"

namespace qrb::view {
namespace {

// An empty text is no number, which also makes signedNumber refuse a lone "-". The cast is needed
// because isdigit is undefined for negative char values.
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A signed decimal text: an optional minus sign and one or more digits.
bool signedNumber(std::string_view s) { return allDigits(!s.empty() && s[0] == '-' ? s.substr(1) : s); }

}  // namespace

std::string baseName(std::string_view path) {
  // A DOS path's "\" ends a component as "/" does: the folders of a board are DOS paths
  // on every host, and the native ones on Windows.
  size_t slash = path.find_last_of("/\\");
  // Without a separator the whole path is the name, and a path ending in one gives an empty name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// On false, out may already hold a new prefix, so its fields count only after true.
bool parsePacketName(std::string_view rawName, PacketName& out) {
  std::string name = upperAscii(rawName);
  // The length is tested first, which keeps the reads of name[2] and name[8] in range. Eight
  // characters, the dot and a serial of one to six characters make the limits 10 and 15.
  if (name.size() < 10 || name.size() > 15 || name.compare(0, 2, "QR") != 0 || name[8] != '.') return false;
  std::string_view serial = std::string_view(name).substr(9);
  if (!signedNumber(serial)) return false;

  std::string_view field;
  // The node field is the five characters after the letter, less its leading zeros: "QRI00012.005"
  // gives prefix "QRI", node 12 and serial "005". The loop leaves the last digit, so "00000"
  // becomes "0".
  if (name[2] == 'I' || name[2] == 'O') {
    out.prefix = name.substr(0, 3);
    field = std::string_view(name).substr(3, 5);
    while (field.size() > 1 && field[0] == '0') field.remove_prefix(1);
  } else if (name[2] == '-') {
    out.prefix = "QR";
    // The field starts at the minus sign itself, so "QR-12345.001" gives node -12345.
    field = std::string_view(name).substr(2, 6);
  } else {
    return false;
  }
  if (!signedNumber(field)) return false;
  // Cannot throw: the field is checked as a number and has at most five digits and a sign.
  out.node = std::stoi(std::string(field));
  // The serial stays text, which keeps its leading zeros. It is copied because the view points
  // into the local name.
  out.serial = std::string(serial);
  return true;
}

FileKind fileKindFor(std::string_view path) {
  std::string name = upperAscii(baseName(path));
  if (name == "QUORBA.IBT") return FileKind::LocalList;
  if (name == "TOP-IBBS.DAT") return FileKind::TopList;
  if (name == "QRB-IBBS.TMP") return FileKind::WorkList;
  if (name == "QRB-IBBS.DAT") return FileKind::LeagueData;
  if (name == "QRB-IBBS.IDX") return FileKind::LeagueIndex;
  if (name == "QRB-NODE.DAT") return FileKind::NodeList;
  if (name == "QRB-IBBS.GHS") return FileKind::HighScore;
  if (name == "QRB-IBBS.CFG") return FileKind::Config;
  if (name == "PACKET.CTL") return FileKind::PacketSerial;
  if (name == "QRB-IBBS.LOG") return FileKind::ActivityLog;
  if (name == "QRB-DUPE.DAT") return FileKind::PacketHistory;
  if (name == "QRB-NODE.LST") return FileKind::NodeListText;
  if (name == "QRB-TRST.DAT") return FileKind::TrustedKeys;
  PacketName packet;
  // A signature has its packet's name with S for R, so "QSO00012.005" is tested as "QRO00012.005".
  // The form with a minus in place of the letter is not accepted here.
  if (name.size() > 3 && name.compare(0, 2, "QS") == 0 && (name[2] == 'I' || name[2] == 'O')) {
    std::string packetName = name;
    packetName[1] = 'R';
    if (parsePacketName(packetName, packet) && packet.prefix.size() == 3) return FileKind::Signature;
  }
  // Runs before the extension tests, but a serial must be numeric, so "QRI00012.ANS" fails here
  // and ends as a bulletin.
  if (parsePacketName(name, packet)) {
    if (packet.prefix == "QRI") return FileKind::NodePacket;
    if (packet.prefix == "QRO") return FileKind::RankedPacket;
    return FileKind::Packet;
  }
  auto endsWith = [&](const char* extension) {
    // More than four characters are required, so a bare ".ANS" has no stem and stays Unknown.
    return name.size() > 4 && name.compare(name.size() - 4, 4, extension) == 0;
  };
  if (endsWith(".MSG")) return FileKind::StoredMessage;
  if (endsWith(".ANS") || endsWith(".ASC")) return FileKind::Bulletin;
  return FileKind::Unknown;
}

// These words are output that scripts may compare, as the "kind" member of the log's JSON shows;
// changing one changes that format. A value without a case of its own falls through to "unknown".
const char* kindWord(FileKind kind) {
  switch (kind) {
    case FileKind::LocalList: return "localList";
    case FileKind::TopList: return "topList";
    case FileKind::WorkList: return "workList";
    case FileKind::NodePacket: return "nodePacket";
    case FileKind::RankedPacket: return "rankedPacket";
    case FileKind::Packet: return "packet";
    case FileKind::LeagueData: return "leagueData";
    case FileKind::LeagueIndex: return "leagueIndex";
    case FileKind::NodeList: return "nodeList";
    case FileKind::HighScore: return "highScore";
    case FileKind::Config: return "config";
    case FileKind::PacketSerial: return "packetSerial";
    case FileKind::StoredMessage: return "message";
    case FileKind::ActivityLog: return "activityLog";
    case FileKind::PacketHistory: return "packetHistory";
    case FileKind::NodeListText: return "nodeListText";
    case FileKind::Bulletin: return "bulletin";
    case FileKind::Signature: return "signature";
    case FileKind::TrustedKeys: return "trustedKeys";
    case FileKind::Unknown: break;
  }
  return "unknown";
}

// Completes a heading after the file's path, hence the lower case and the missing full stop.
const char* kindDescription(FileKind kind) {
  switch (kind) {
    case FileKind::LocalList: return "the game's local score list";
    case FileKind::TopList: return "the league list the game shows";
    case FileKind::WorkList: return "the working score list of an outbound run";
    case FileKind::NodePacket: return "a node's score packet for the co-ordinator";
    case FileKind::RankedPacket: return "the co-ordinator's ranked list for a node";
    case FileKind::Packet: return "a score packet whose prefix letter the node number covers";
    case FileKind::LeagueData: return "the league database";
    case FileKind::LeagueIndex: return "the keys of the league database";
    case FileKind::NodeList: return "the compiled node list";
    case FileKind::HighScore: return "the all-time global high score";
    case FileKind::Config: return "the configuration";
    case FileKind::PacketSerial: return "the packet serial";
    case FileKind::StoredMessage: return "a stored netmail message";
    case FileKind::ActivityLog: return "the activity log";
    case FileKind::PacketHistory: return "the history of packets taken in";
    case FileKind::NodeListText: return "the node list as the sysop writes it";
    case FileKind::Bulletin: return "a bulletin";
    case FileKind::Signature: return "the signature file beside a packet";
    case FileKind::TrustedKeys: return "the keys the board trusts";
    case FileKind::Unknown: break;
  }
  return "an unknown file";
}

}  // namespace qrb::view
