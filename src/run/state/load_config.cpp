// loadConfig: the configuration record read once, the run settings taken from it, the
// log opened and the status screen drawn.
#include "run/state/load_config.h"

#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/folder_names.h"
#include "platform/record_file.h"
#include "platform/scratch_file.h"
#include "run/state/activity_log.h"
#include "records/board_files.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"

namespace qrb {
namespace {

// The work list of a failed outbound run, found among the names of the current folder.
// Anything else of that name stays, for the outbound run to report.
void removeLeftWorkList(FileSystem& files, const std::vector<DirEntry>& entries) {
  const std::optional<std::string> name = FolderNames(entries).match(kWorkListName);
  if (!name) return;
  for (const DirEntry& entry : entries) {
    if (entry.name == *name && entry.regular) files.remove(*name);
  }
}

}  // namespace

void loadConfig(RunState& state) {
  setCheckpoint(state, Checkpoint::ConfigRead);
  FileSystem& files = state.io.files;
  // Nothing is made in a folder that holds no configuration: a run started in the wrong
  // folder leaves it as it was.
  if (!files.exists(kConfigFileName)) {
    throw Failure("read " + files.absolutePath(files.hostPath(kConfigFileName)) +
                  ": no such file; start the program in the board's folder, or make one there with "
                  "QRB-IBBS -SETUP");
  }
  // Held for one read only; a run started at the same moment waits for it, so that it is
  // the log that tells the two runs apart ("ERROR:002"), not a configuration that seems bad.
  RecordFile file(files, kConfigFileName, kConfigRecordLength, Access::ExclusiveWait);
  int64_t length = file.length();
  if (!holdsContent(length)) {
    file.close();
    throw Failure("read " + files.hostPath(kConfigFileName) + ": no configuration saved (" +
                  std::to_string(length) + " bytes), run QRB-IBBS -SETUP");
  }
  state.config = ConfigRecord::fromBytes(file.read(1));
  file.close();
  // A record cut short would read as zero bytes from the cut on: folders, names and
  // flags that nobody set.
  if (length < kConfigRecordLength) {
    throw Failure(files.hostPath(kConfigFileName) + " " + shortConfigText(length) +
                  ": cut short; enter the settings again with QRB-IBBS -SETUP");
  }
  // The numbers name the board's packets and messages: a text changed by hand, or bytes
  // of the numbers turned into blanks, would send them under an address nobody typed.
  if (std::optional<std::string> fault = state.config.ownAddressFault()) {
    throw Failure(files.hostPath(kConfigFileName) + ": " + *fault +
                  "; check it and save the configuration again with QRB-IBBS -SETUP");
  }

  const ConfigRecord& c = state.config;
  state.settings.coordinator = c.flagOn(config::coordinatorFlag);
  state.settings.routeTo = c.text(config::routeTo);
  state.settings.ownAddress = c.text(config::ownAddress);
  state.settings.logDirectory = c.text(config::logDirectory);
  state.settings.gameDirectory = c.text(config::gameDirectory);

  openLog(state);
  // With the log held no other run of this board is at work: scratch files that earlier
  // runs left in the current folder (listings, the packet history) can go, and so can a
  // work list that a failed outbound run left, before this run writes anything else: a
  // disk that its write filled up is not kept full.
  if (const std::optional<std::vector<DirEntry>> here = files.listNames(".")) {
    removeDeadScratch(files, "", *here);
    removeLeftWorkList(files, *here);
  }
  drawStatusScreen(state);
}

}  // namespace qrb
