#include "run/state/required_folder.h"

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "records/config_record.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

struct FolderField {
  const char* label;  // as the setup's configuration menu names it
  ConfigField field;
};

FolderField fieldOf(BoardFolder folder) {
  switch (folder) {
    case BoardFolder::Game: return {"QUORBA Path", config::gameDirectory};
    case BoardFolder::Data: return {"Data Path", config::dataDirectory};
    case BoardFolder::Netmail: return {"*.MSG Path", config::netmailDirectory};
    case BoardFolder::Inbound: return {"File Path", config::inboundDirectory};
    case BoardFolder::Log: break;
  }
  return {"Logs Path", config::logDirectory};
}

// The folder's text: the run settings hold the game and log folders, the record the rest.
std::string configuredText(const RunState& state, BoardFolder folder) {
  if (folder == BoardFolder::Game) return state.settings.gameDirectory;
  if (folder == BoardFolder::Log) return state.settings.logDirectory;
  return state.config.text(fieldOf(folder).field);
}

}  // namespace

std::string missingFolderReason(BoardFolder folder, const std::string& hostPath, const std::string& configured,
                                bool notFolder) {
  const std::string label = fieldOf(folder).label;
  // The host's spelling is what a sysop looks for; the configured text, when it reads
  // otherwise, is what the setup shows.
  const std::string named = configured == hostPath ? hostPath : configured + " is " + hostPath + " on this host";
  return label + " " + named + (notFolder ? ": not a folder; " : ": no such folder; make it, or ") + "correct the " +
         label + " with QRB-IBBS -SETUP";
}

void requireFolder(RunState& state, BoardFolder folder) {
  FileSystem& files = state.io.files;
  const std::string configured = configuredText(state, folder);
  // A folder's own "." is there only when the folder is (a file has none); a blank
  // folder is the root of the current drive, as a file joined to it would be.
  if (files.exists(joinPath(configured, "."))) return;
  const std::string folderPath = configured.empty() ? std::string("\\") : configured;
  const std::string host = files.hostPath(folderPath);
  throw Failure(missingFolderReason(folder, host, configured, files.exists(folderPath)));
}

}  // namespace qrb
