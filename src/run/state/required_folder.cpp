#include "run/state/required_folder.h"

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "records/board_files.h"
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

std::string correction(BoardFolder folder) {
  return std::string("correct the ") + fieldOf(folder).label + " with QRB-IBBS -SETUP";
}

// The game writes these and reads the list; the program finds them by name.
constexpr const char* kGameFiles[] = {kNewsFlagName, kLocalListName, kTopListName};

// Each folder's spellings are read once a run: a folder's entries do not change their
// case under a run, and some steps come back to their folder for every packet.
void refuseCaseTwins(RunState& state, BoardFolder folder, const std::string& configured,
                     const std::string& folderPath) {
  const unsigned bit = 1u << static_cast<unsigned>(folder);
  if ((state.caseCheckedFolders & bit) != 0) return;
  FileSystem& files = state.io.files;
  std::vector<std::string> twins = files.caseTwins(folderPath);
  std::string file;
  if (twins.empty() && folder == BoardFolder::Game) {
    for (const char* name : kGameFiles) {
      twins = files.caseTwins(joinPath(configured, name));
      if (!twins.empty()) {
        file = name;
        break;
      }
    }
  }
  if (!twins.empty()) {
    throw Failure(caseTwinsReason(folder, configured, file, twins, files.hostPath(lowerAscii(folderPath))));
  }
  state.caseCheckedFolders |= bit;
}

}  // namespace

std::string missingFolderReason(BoardFolder folder, const std::string& configured, const std::string& toMake) {
  // The guide and the examples make every folder in lower case; a folder that setup
  // upper-cased is found in any case, so the sysop may make it as they do.
  const std::string make = configured == toMake ? "make it" : "make it as " + toMake +
                                                                  ", as the guide and the examples spell it";
  return std::string(fieldOf(folder).label) + " " + configured + ": no such folder (names match in any case); " +
         make + ", or " + correction(folder);
}

std::string notFolderReason(BoardFolder folder, const std::string& configured, const std::string& hostPath) {
  // The host's spelling is what a sysop looks for; the configured text, when it reads
  // otherwise, is what the setup shows.
  const std::string named = configured == hostPath ? hostPath : configured + " is " + hostPath + " on this host";
  return std::string(fieldOf(folder).label) + " " + named + ": not a folder; " + correction(folder);
}

std::string caseTwinsReason(BoardFolder folder, const std::string& configured, const std::string& file,
                            const std::vector<std::string>& twins, const std::string& guideSpelling) {
  std::string both;
  for (size_t i = 0; i < twins.size(); ++i) {
    if (i > 0) both += i + 1 == twins.size() ? " and " : ", ";
    both += twins[i];
  }
  std::string reason = std::string(fieldOf(folder).label) + " " + configured + (file.empty() ? "" : ": " + file) +
                       " matches " + (twins.size() == 2 ? "both " : "all of ") + both +
                       " on this host: names compare without case, so the configuration cannot tell them apart; "
                       "keep only one";
  if (file.empty()) reason += " (the guide and the examples spell it " + guideSpelling + ")";
  return reason;
}

void requireFolder(RunState& state, BoardFolder folder) {
  FileSystem& files = state.io.files;
  const std::string configured = configuredText(state, folder);
  // A blank folder is the root of the current drive, as a file joined to it would be.
  const std::string folderPath = configured.empty() ? std::string("\\") : configured;
  refuseCaseTwins(state, folder, configured, folderPath);
  // A folder's own "." is there only when the folder is (a file has none).
  if (files.exists(joinPath(configured, "."))) return;
  if (files.exists(folderPath)) {
    // A folder that this account may not look into shows no "." either: it is there,
    // and opening it gives the host's reason (permission denied) naming the folder.
    // Only what cannot be opened as a folder at all is "not a folder".
    files.list(folderPath);
    throw Failure(notFolderReason(folder, configured, files.hostPath(folderPath)));
  }
  throw Failure(missingFolderReason(folder, configured, files.hostPath(lowerAscii(folderPath))));
}

}  // namespace qrb
