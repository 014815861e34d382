#include "view/view_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "hub/league_records.h"
#include "platform/host_probe.h"
#include "platform/path_resolver.h"
#include "view/config_view.h"
#include "view/file_kind.h"
#include "view/high_score_view.h"
#include "view/league_view.h"
#include "view/log_view.h"
#include "view/message_view.h"
#include "view/node_list_view.h"
#include "view/packet_serial_view.h"
#include "view/score_list_view.h"

namespace qrb::view {
namespace {

// The path of the file named `name` in the folder of `path`, found by the program's case
// rule, or "" when there is none.
std::string besidePath(const std::string& path, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  PosixHostProbe host;
  std::optional<std::string> match = PathResolver(host).matchName(folder.string(), name);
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
    case FileKind::Unknown: break;
  }
  return FileView{};
}

}  // namespace

bool readHostFile(const std::string& path, std::string& bytes, std::string& reason) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come; the
  // file's kind is checked on the open descriptor, so nothing else is ever read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > kMaxViewedBytes) {
    reason = "too large (" + std::to_string(st.st_size) + " bytes; the viewer reads at most " +
             std::to_string(kMaxViewedBytes) + ")";
  } else {
    bytes.clear();
    char buffer[65536];
    ok = true;
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
      if (bytes.size() > kMaxViewedBytes) {
        reason = "too large (it grew while being read)";
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

FileView viewFile(const std::string& path) {
  FileKind kind = fileKindFor(path);
  JsonValue json = JsonValue::object();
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
    if (!view.summary.empty() || !view.text.empty()) {
      view.text = path + ": " + kindDescription(kind) + (view.summary.empty() ? "" : ", " + view.summary) + "\n" + view.text;
    }
  }
  json.set("error", view.error.empty() ? JsonValue() : JsonValue(view.error));
  view.json = std::move(json);
  return view;
}

}  // namespace qrb::view
