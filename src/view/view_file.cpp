/*
 * Turns a host path into a finished view. viewFile takes the kind from the path, loads the bytes
 * through readHostFile and hands both to viewBytes, which picks the viewer for that kind. It then
 * puts a title line before the viewer's text and merges the viewer's JSON members into its own
 * object. An error at any step travels in the view's error field.
 */
#include "view/view_file.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "records/league_records.h"
#include "platform/native_file_system.h"
#include "platform/path_resolver.h"
#include "platform/read_only_file.h"
#include "view/bulletin_view.h"
#include "view/config_view.h"
#include "view/file_kind.h"
#include "view/high_score_view.h"
#include "view/league_view.h"
#include "view/log_view.h"
#include "view/message_view.h"
#include "view/node_list_text_view.h"
#include "view/node_list_view.h"
#include "view/packet_history_view.h"
#include "view/packet_serial_view.h"
#include "view/score_list_view.h"
#include "view/signing_view.h"

namespace qrb::view {
namespace {

// The path of the file named `name` in the folder of `path`, found by the program's case
// rule, or "" when there is none.
std::string besidePath(const std::string& path, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent path, which stands for the current folder.
  if (folder.empty()) folder = ".";
  std::unique_ptr<HostProbe> host = nativeHostProbe();
  std::optional<std::string> match = PathResolver(*host).matchName(folder.string(), name);
  // Joins the name as matched, not as asked for, since the two may differ in case.
  return match ? (folder / *match).string() : std::string();
}

FileView viewBytes(FileKind kind, const std::string& path, const std::string& bytes) {
  switch (kind) {
    case FileKind::LocalList:
    case FileKind::TopList:
    case FileKind::WorkList:
    case FileKind::NodePacket:
    case FileKind::RankedPacket:
    case FileKind::Packet:
      return viewScoreList(kind, path, bytes);
    case FileKind::LeagueData: {
      std::string indexPath = besidePath(path, kLeagueIndexName);
      std::optional<std::string> index;
      std::string indexBytes;
      std::string reason;
      // The index is optional: without one the data is still shown and the viewer gets nullopt. An
      // index that exists but cannot be read ends the view with an error instead. An empty index
      // file still counts as present, as an empty string.
      if (!indexPath.empty()) {
        if (!readHostFile(indexPath, indexBytes, reason)) {
          FileView failed;
          failed.error = "cannot read the " + std::string(kLeagueIndexName) + " beside it: " + reason;
          return failed;
        }
        index = indexBytes;
      }
      return viewLeagueData(bytes, index);
    }
    case FileKind::LeagueIndex: return viewLeagueIndex(bytes);
    case FileKind::NodeList: return viewNodeList(bytes);
    case FileKind::HighScore: return viewHighScore(bytes);
    case FileKind::Config: return viewConfig(bytes);
    case FileKind::PacketSerial: return viewPacketSerial(bytes);
    case FileKind::StoredMessage: return viewMessage(bytes);
    case FileKind::ActivityLog: return viewActivityLog(bytes);
    case FileKind::PacketHistory: return viewPacketHistory(bytes);
    case FileKind::NodeListText: return viewNodeListText(bytes);
    case FileKind::Bulletin: return viewBulletin(bytes);
    // Only the last part of the path is passed, because viewSignature changes the second character
    // of the name it gets.
    case FileKind::Signature: return viewSignature(baseName(path), bytes);
    case FileKind::TrustedKeys: return viewTrustedKeys(bytes);
    // viewFile answers this kind itself before reading, so the empty view below is only a
    // fallback.
    case FileKind::Unknown: break;
  }
  return FileView{};
}

}  // namespace

bool readHostFile(const std::string& path, std::string& bytes, std::string& reason) {
  // The qrb:: prefix is needed, since this function hides the outer one of the same name. On
  // success only `bytes` is set, on failure only `reason`.
  HostFileRead read = qrb::readHostFile(path, kMaxViewedBytes);
  switch (read.outcome) {
    case HostFileRead::Outcome::Read:
      bytes = std::move(read.bytes);
      return true;
    case HostFileRead::Outcome::Failed: reason = read.reason; break;
    case HostFileRead::Outcome::Directory: reason = "is a directory"; break;
    case HostFileRead::Outcome::NotRegular: reason = "not a regular file"; break;
    case HostFileRead::Outcome::TooLarge:
      reason = "too large (" + std::to_string(read.size) + " bytes; the viewer reads at most " +
               std::to_string(kMaxViewedBytes) + ")";
      break;
    case HostFileRead::Outcome::Grew: reason = "too large (it grew while being read)"; break;
  }
  return false;
}

FileView viewFile(const std::string& path) {
  // The kind comes from the path alone, so a file of unknown kind is never opened.
  FileKind kind = fileKindFor(path);
  JsonValue json = JsonValue::object();
  // Members are set in the order they should appear: "file" and "kind" first, then "bytes" and the
  // viewer's own, "error" last.
  json.set("file", path);
  json.set("kind", kindWord(kind));

  FileView view;
  std::string bytes;
  std::string reason;
  if (kind == FileKind::Unknown) {
    view.error = "not a file of QRB-IBBS: none of the names qrb-view knows (see qrb-view --help)";
  } else if (!readHostFile(path, bytes, reason)) {
    view.error = "cannot read: " + reason;
  } else {
    view = viewBytes(kind, path, bytes);
    json.set("bytes", static_cast<int64_t>(bytes.size()));
    json.appendMembers(view.json);
    // A view with neither summary nor text, such as a refused signature, gets no title and shows
    // only its error. An empty trusted key list has a summary, so its title line stands alone.
    if (!view.summary.empty() || !view.text.empty()) {
      view.text = path + ": " + kindDescription(kind) + (view.summary.empty() ? "" : ", " + view.summary) + "\n" + view.text;
    }
  }
  // Set on every path, with a default JsonValue when nothing failed, so the member is present
  // either way.
  json.set("error", view.error.empty() ? JsonValue() : JsonValue(view.error));
  view.json = std::move(json);
  return view;
}

}  // namespace qrb::view
