#include "setup/nodelist_compiler.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "records/league_records.h"
#include "platform/clean_text.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/replacing_file.h"
#include "platform/scratch_file.h"
#include "records/node_list_text.h"
#include "setup/setup_input.h"
#include "records/config_record.h"
#include "run/state/parse_address.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;
const std::string kFortyBlanks(40, ' ');

// Shows one value of the progress rows (4: address, 5: BBS name) from column 15.
void showProgress(Console& con, int row, std::string_view value) {
  con.moveTo(row, 15);
  con.write(kFortyBlanks);
  con.moveTo(row, 15);
  con.setColour(15, 0);
  con.writeLine(cleanText(value));
}

// The node numbers that boards of different nets share. A packet's name carries only the
// node number, so the co-ordinator cannot tell those boards' packets apart by name.
class SharedNodeNumbers {
 public:
  void add(const NodeRecord& record) {
    auto [first, fresh] = first_.emplace(record.node, FtnAddress{record.zone, record.net, record.node});
    if (fresh || (first->second.zone == record.zone && first->second.net == record.net)) return;
    if (reported_.insert(record.node).second) shared_.push_back({first->second, {record.zone, record.net, record.node}});
  }
  // One line for each of the first three numbers, one for the count of the others.
  std::vector<std::string> warnings() const {
    constexpr size_t kShown = 3;
    std::vector<std::string> lines;
    for (size_t k = 0; k < shared_.size() && k < kShown; ++k) {
      lines.push_back("Warning: " + addressText(shared_[k].first) + " and " + addressText(shared_[k].second) +
                      " share node " + std::to_string(shared_[k].first.node) + "; packet names carry only the node");
    }
    if (shared_.size() > kShown) {
      lines.push_back("Warning: " + std::to_string(shared_.size() - kShown) +
                      " more node numbers are shared by boards of different nets");
    }
    return lines;
  }

 private:
  std::map<int16_t, FtnAddress> first_;  // the first address of every node number
  std::set<int16_t> reported_;
  std::vector<std::pair<FtnAddress, FtnAddress>> shared_;
};

// Writes the records of every entry into the open file, or gives the reason why the
// list cannot be compiled (nothing after the faulty entry is written).
std::optional<std::string> compilePairs(RunState& state, NodeListReader& entries, RecordFile& out, int64_t& count,
                                        SharedNodeNumbers& shared) {
  Console& con = state.io.console;
  while (const std::optional<NodeListEntry> entry = entries.next()) {
    const std::string& address = entry->address;
    const std::string& name = entry->bbsName;
    showProgress(con, 4, address);
    showProgress(con, 5, name);
    if (entry->fault) return entry->fault;
    parseAddress(state, address, state.compilerAddress);
    NodeRecord record;
    record.zone = roundToInt16(state.compilerAddress.zone, "node list zone");
    record.net = roundToInt16(state.compilerAddress.net, "node list net");
    record.node = roundToInt16(state.compilerAddress.node, "node list node");
    record.bbsName = name;
    out.writeBytes((count - 1) * kNodeRecordLength, record.toBytes());
    shared.add(record);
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
  // when the whole list compiled: readers never see a half-written list. The list is
  // read a piece at a time, however long it is.
  setCheckpoint(state, Checkpoint::NodeListSource);
  removeDeadScratch(files, folder);  // left by a compile that was stopped
  RecordFile list(files, listPath, 1, Access::Exclusive);
  DosTextReader lines([&list](int64_t offset, size_t count) { return list.readBytes(offset, count); },
                      list.length(), kMostNodeListLineBytes);
  NodeListReader entries(lines);

  setCheckpoint(state, Checkpoint::NodeListCompile);
  // It keeps the permissions and group of the node list it replaces.
  ReplacingFile out(files, nodesPath, Reach::Owner);
  int64_t count = 1;
  SharedNodeNumbers shared;
  if (std::optional<std::string> fault = compilePairs(state, entries, out.file(), count, shared)) {
    out.discard();
    list.close();
    con.moveTo(7, 1);
    con.setColour(kLightRed, 0);
    con.writeLine(cleanText(*fault));
    return;
  }
  // On disk before it takes the name, and the name on disk before the compile says it is
  // done: a power cut leaves the old list or the new one, never an empty one.
  out.commitInFolder(folder);
  list.close();
  con.moveTo(7, 1);
  con.setColour(11, 0);
  con.writeLine(" " + std::to_string(count - 1) + " Entries Processed");
  con.setColour(kYellow, 0);
  for (const std::string& warning : shared.warnings()) con.writeLine(warning);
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
