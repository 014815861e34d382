/*
 * Ties each text letter to its record field, default and prompt, and fills the editor's working
 * values from the saved configuration. loadWorkingConfig gives the defaults when there is no file
 * or the file holds no content, and otherwise takes everything from record 1. The table and
 * WorkingConfig::texts share one index, so an entry's place in the table is also the place of its
 * text.
 */
#include "setup/working_config.h"

#include "platform/record_file.h"
#include "run/state/run_state.h"

namespace qrb {

// The letters jump from H to K, so an index must be looked up and not computed: K is at index 8,
// not 10.
const std::array<ConfigText, kConfigTextCount> kConfigTexts = {{
    {'A', " Your Network Address: ", config::ownAddress, "0:0/0", "Your Network Address : ", 25, false},
    {'B', " Route To Address: ", config::routeTo, "0:0/0", "Route to Address : ", 20, false},
    {'C', " QUORBA Path: ", config::gameDirectory, "C:\\QUORBA", "Full Path to QUORBA SLOTS [NO \\]:", 35, true},
    {'D', " IBBS Path: ", config::ibbsDirectory, "C:\\QUORBA\\IBBS", "Full Path to QRB-IBBS [NO \\]:", 31, true},
    {'E', " Data Path: ", config::dataDirectory, "C:\\QUORBA\\IBBS\\DATA", "Full Path to IBBS Data Dir [NO \\]:", 36,
     true},
    {'F', " *.MSG Path: ", config::netmailDirectory, "C:\\FD\\NETMAIL", "Full Path to *.MSG Dir [NO \\]:", 32, true},
    {'G', " File Path: ", config::inboundDirectory, "C:\\FD\\FILE", "Path to Inbound Files Dir [NO \\]:", 35, true},
    {'H', " Logs Path: ", config::logDirectory, "C:\\QUORBA\\IBBS\\LOG", "Path to QRB-IBBS Log Files Dir [NO \\]:",
     40, true},
    {'K', " Sysop Name: ", config::sysopName, "Full SysOp Name", "Full Sysop Name : ", 19, false},
    {'L', " BBS Name: ", config::bbsName, "BBS Name", "Full BBS Name : ", 17, false},
}};

int configTextIndex(char letter) {
  for (int i = 0; i < kConfigTextCount; ++i) {
    if (kConfigTexts[static_cast<size_t>(i)].letter == letter) return i;
  }
  // saveConfig uses the result for 'A' as an index without a check, so that letter must stay in
  // the table.
  return -1;
}

namespace {

// Sets the texts only; the flags and the stored record keep the values they were constructed with.
WorkingConfig defaultWorkingConfig(WorkingConfig& working) {
  for (size_t i = 0; i < kConfigTexts.size(); ++i) working.texts[i] = kConfigTexts[i].defaultValue;
  return working;
}

}  // namespace

WorkingConfig loadWorkingConfig(RunState& state) {
  WorkingConfig working;
  // The file is made by the first save only: quitting without one leaves no file.
  if (!state.io.files.exists(kConfigFileName)) return defaultWorkingConfig(working);
  RecordFile file(state.io.files, kConfigFileName, kConfigRecordLength, Access::ExclusiveWait);
  if (!holdsContent(file.length())) {
    file.close();
    return defaultWorkingConfig(working);
  }
  working.stored = ConfigRecord::fromBytes(file.read(1));
  file.close();
  // field() keeps the padding up to the full field width, which is why saveConfig trims a text
  // before measuring it.
  for (size_t i = 0; i < kConfigTexts.size(); ++i) working.texts[i] = working.stored.field(kConfigTexts[i].field);
  working.attachFlag = working.stored.byteAt(config::attachFlag);
  working.coordinatorFlag = working.stored.byteAt(config::coordinatorFlag);
  return working;
}

}  // namespace qrb
