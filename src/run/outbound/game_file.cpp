/*
 * Decides whether the game has left scores to send and reads them for the run. The flag and list
 * checks also tidy up: a flag or list too short to hold content is deleted, so the next run finds
 * nothing there. The co-ordinator checks the flag, then the list, then that the flag can be
 * deleted, all before it files or sends anything. The list's check and its later read share
 * copiedRecords, so both must be given the same LocalCopy for the first to vouch for the second.
 */
#include "run/outbound/game_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/no_follow_file.h"
#include "platform/record_file.h"
#include "records/board_files.h"
#include "records/league_records.h"
#include "records/score_record.h"
#include "run/state/activity_log.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

// The records of a local list of `length` bytes that `copy` takes, or a Failure when the
// list is longer than it allows.
int64_t copiedRecords(FileSystem& files, const std::string& path, int64_t length, LocalCopy copy) {
  // Whole records only: a list of two and a half records counts as 2, and the cut tail is never
  // read.
  const int64_t records = length / kScoreRecordLength;
  // A longer list is cut here, not refused: kBlockRecords + 2 records give kBlockRecords.
  if (copy == LocalCopy::FiledRecords) return std::min<int64_t>(records, kBlockRecords);
  if (records > kMostLocalRecords) {
    throw Failure("read " + files.hostPath(path) + ": " + std::to_string(length) + " bytes, more than the " +
                  std::to_string(kMostLocalRecords) + " records (" +
                  std::to_string(kMostLocalRecords * kScoreRecordLength) + " bytes) a local list may hold");
  }
  return records;
}

}  // namespace

bool newsFlagSet(RunState& state, const std::string& path) {
  FileSystem& files = state.io.files;
  const FileSystem::NoFollowOpen opened = files.openNoFollow(path, OpenFor::Reading);
  switch (opened.found) {
    case AtName::Nothing:
      return false;
    case AtName::Link:
      // Not the game's flag: nothing read through it, and it goes like a flag too short
      // to count, so that the sysop learns of it once.
      files.remove(path);
      logLine(state, std::string("News Flag Deleted: ") + kNewsFlagName + " was a symbolic link");
      return false;
    case AtName::Special:
      throw Failure(noFollowReason(files, path, opened.found, OpenFor::Reading));
    case AtName::File:
      break;
  }
  RecordFile flag(files, opened.handle, 10);
  const bool set = holdsContent(flag.length());
  flag.close();
  // Deleted only after the close, as a host may refuse to delete an open file.
  if (!set) files.remove(path);
  return set;
}

bool localListHoldsContent(RunState& state, const std::string& path, LocalCopy copy) {
  FileSystem& files = state.io.files;
  const std::optional<FileSystem::Handle> opened = openRegularNoFollow(files, path, OpenFor::Reading);
  if (!opened) return false;
  RecordFile list(files, *opened, kScoreRecordLength);
  const int64_t length = list.length();
  list.close();
  if (!holdsContent(length)) {
    files.remove(path);
    return false;
  }
  // Called for its Failure alone: an overlong list stops the run here, before any work is done.
  copiedRecords(files, path, length, copy);
  return true;
}

void requireFlagCanBeCleared(RunState& state, const std::string& path) {
  FileSystem& files = state.io.files;
  // Deleting a file changes its folder, so the folder is asked about, not the flag.
  if (std::optional<std::string> why = files.whyFolderCannotChange(state.settings.gameDirectory)) {
    throw Failure("delete " + files.hostPath(path) + ": " + *why + " (the news flag could not be cleared once sent)");
  }
}

std::string localListRecords(RunState& state, const std::string& path, LocalCopy copy) {
  FileSystem& files = state.io.files;
  const std::optional<FileSystem::Handle> opened = openRegularNoFollow(files, path, OpenFor::Reading);
  if (!opened) throw Failure(systemReason("open", files.hostPath(path), ENOENT));
  RecordFile list(files, *opened, kScoreRecordLength);
  // Measured afresh, as the list may have changed since it was checked.
  const int64_t records = copiedRecords(files, path, list.length(), copy);
  std::string bytes = list.readBytes(0, static_cast<size_t>(records * kScoreRecordLength));
  list.close();
  return bytes;
}

}  // namespace qrb
