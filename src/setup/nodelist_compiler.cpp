#include "setup/nodelist_compiler.h"

#include <optional>
#include <string>
#include <vector>

#include "records/league_records.h"
#include "platform/clean_text.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/scratch_file.h"
#include "records/node_list_text.h"
#include "setup/setup_input.h"
#include "records/config_record.h"
#include "run/state/parse_address.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

inline constexpr int kLightRed = 12;
const std::string kFortyBlanks(40, ' ');

// Shows one value of the progress rows (4: address, 5: BBS name) from column 15.
void showProgress(Console& con, int row, std::string_view value) {
  con.moveTo(row, 15);
  con.write(kFortyBlanks);
  con.moveTo(row, 15);
  con.setColour(15, 0);
  con.writeLine(cleanText(value));
}

// Writes the records of every entry into the open file, or gives the reason why the
// list cannot be compiled (nothing after the faulty entry is written).
std::optional<std::string> compilePairs(RunState& state, const std::vector<NodeListEntry>& entries,
                                        RecordFile& out, int& count) {
  Console& con = state.io.console;
  for (const NodeListEntry& entry : entries) {
    const std::string& address = entry.address;
    const std::string& name = entry.bbsName;
    showProgress(con, 4, address);
    showProgress(con, 5, name);
    if (entry.fault) return entry.fault;
    parseAddress(state, address, state.compilerAddress);
    NodeRecord record;
    record.zone = roundToInt16(state.compilerAddress.zone, "node list zone");
    record.net = roundToInt16(state.compilerAddress.net, "node list net");
    record.node = roundToInt16(state.compilerAddress.node, "node list node");
    record.bbsName = name;
    out.write(count, record.toBytes());
    ++count;
  }
  return std::nullopt;
}

// The IBBS folder of the saved configuration, or nothing when none is saved yet.
std::optional<std::string> configuredIbbsFolder(RunState& state) {
  if (!state.io.files.exists(kConfigFileName)) return std::nullopt;  // nothing is made in its place
  RecordFile cfg(state.io.files, kConfigFileName, kConfigRecordLength, Access::ExclusiveWait);
  if (!holdsContent(cfg.length())) {
    cfg.close();
    return std::nullopt;
  }
  ConfigRecord record = ConfigRecord::fromBytes(cfg.read(1));
  cfg.close();
  return record.text(config::ibbsDirectory);
}

// Compiles the list of one folder, showing its progress and outcome from row 2 on.
void compileFolder(RunState& state, const std::string& folder) {
  Console& con = state.io.console;
  FileSystem& files = state.io.files;
  const std::string listPath = joinPath(folder, kNodeListTextName);
  const std::string nodesPath = joinPath(folder, kNodeListName);
  {
    RecordFile list(files, listPath, 1, Access::Exclusive);
    if (!holdsContent(list.length())) {
      list.close();
      files.remove(listPath);  // the open created it, or it holds nothing: none is left behind
      con.writeLine("File Not Found");
      return;
    }
    list.close();
  }
  con.writeLine("Compiling Nodelist.... Please Wait");
  con.setColour(14, 0);
  con.moveTo(4, 2);
  con.writeLine("Processing : ");
  con.moveTo(5, 2);
  con.writeLine("BBS Name   : ");

  // The records go into a new file beside the node list, which takes its place only
  // when the whole list compiled: readers never see a half-written list.
  setCheckpoint(state, Checkpoint::NodeListSource);
  removeDeadScratch(files, folder);  // left by a compile that was stopped
  std::vector<NodeListEntry> entries = nodeListEntries(readWholeFile(files, listPath, Access::Exclusive));

  setCheckpoint(state, Checkpoint::NodeListCompile);
  // Its lock, held until it is closed, tells a run tidying the folder that it is alive.
  std::string newPath;
  RecordFile out(files, createScratchFor(files, nodesPath, newPath), kNodeRecordLength);
  int count = 1;
  std::optional<std::string> fault = compilePairs(state, entries, out, count);
  // Renamed or deleted while still open: a closed file of a scratch name is one that a
  // compile tidying the folder may take for a stopped compile's.
  if (fault) {
    files.remove(newPath);
    out.close();
    con.moveTo(7, 1);
    con.setColour(kLightRed, 0);
    con.writeLine(cleanText(*fault));
    return;
  }
  // On disk before it takes the name, and the name on disk before the compile says it is
  // done: a power cut leaves the old list or the new one, never an empty one.
  files.syncData({newPath});
  files.rename(newPath, nodesPath);
  files.syncNames(folder);
  out.close();
  con.moveTo(7, 1);
  con.setColour(11, 0);
  con.writeLine(" " + std::to_string(count - 1) + " Entries Processed");
}

}  // namespace

ScreenEnd compileNodelist(RunState& state) {
  Console& con = state.io.console;
  con.clear();
  con.setColour(10, 0);
  con.moveTo(2, 1);
  if (std::optional<std::string> folder = configuredIbbsFolder(state)) {
    compileFolder(state, *folder);
  } else {
    con.writeLine("No configuration saved yet - use (C) first");
  }
  con.setColour(14, 0);
  con.endLine();
  con.writeLine("Press Any Key to Continue");
  return waitForKey(state) ? ScreenEnd::BackToMenu : ScreenEnd::InputEnded;
}

}  // namespace qrb
