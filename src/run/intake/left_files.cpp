/*
 * Remembers across runs which inbound files were left, through two sets of upper-cased names in
 * the run state: those loaded from the list and those noted in this scan. The two sets are
 * compared only at the end, so the list must be read before the first lookup and finished after
 * the last note.
 */
#include "run/intake/left_files.h"

#include <string>

#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

// A list longer than this is no list this program wrote (a million names).
constexpr int64_t kMostLeftBytes = int64_t{16} << 20;

std::string upperName(std::string_view name) { return upperAscii(name); }

}  // namespace

void readLeftFiles(RunState& state) {
  FileSystem& files = state.io.files;
  std::optional<FileSystem::Handle> opened = files.openListed(kLeftFilesName);
  if (!opened) return;
  RecordFile list(files, *opened, 1);
  const int64_t length = list.length();
  // An oversized list counts as empty, so its names are logged again as new.
  const std::string bytes = length > kMostLeftBytes ? std::string() : list.readBytes(0, static_cast<size_t>(length));
  list.close();
  for (size_t at = 0; at < bytes.size();) {
    // With "QRO00002.001\r\n" at 0, end is 12 and the next name starts at 14.
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;  // a last line cut short is no name
    if (end > at) state.leftBefore.insert(bytes.substr(at, end - at));
    at = end + 2;
  }
}

bool leftBefore(const RunState& state, std::string_view name) { return state.leftBefore.count(upperName(name)) != 0; }

void noteLeft(RunState& state, std::string_view name) { state.leftNow.insert(upperName(name)); }

void finishLeftFiles(RunState& state) {
  if (state.leftNow.size() > kFewLeftFiles) {
    logLine(state, "Inbound Files Left: " + std::to_string(state.leftNow.size()) + " not for this board");
  }
  // Equal sets end here, before the checkpoint changes or the disk is touched.
  if (state.leftNow == state.leftBefore) return;
  setCheckpoint(state, Checkpoint::PacketHistory);
  if (state.leftNow.empty()) {
    if (state.io.files.exists(kLeftFilesName)) state.io.files.remove(kLeftFilesName);
    return;
  }
  std::string bytes;
  for (const std::string& name : state.leftNow) bytes += name + "\r\n";
  replaceWholeFile(state.io.files, kLeftFilesName, bytes);
}

}  // namespace qrb
