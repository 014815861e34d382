/*
 * Reads and writes the fields of a fixed-length configuration record, and loads the saved record
 * into the run state. Texts are padded with blanks and integers take two bytes, low byte first;
 * offsets and widths are used as given, without a range check. loadConfig fills the settings
 * before it opens the log and draws the status screen.
 */
#include "shell/config_record.h"

#include <algorithm>

#include "platform/failure.h"
#include "platform/record_file.h"
#include "shell/report.h"
#include "shell/run_state.h"

namespace qrb {

// Shorter input fills only the start of the record, and bytes beyond the record length are
// ignored.
ConfigRecord ConfigRecord::fromBytes(std::string_view bytes) {
  ConfigRecord record;
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kConfigRecordLength), record.bytes_.begin());
  return record;
}

std::string ConfigRecord::field(ConfigField f) const {
  return std::string(bytes_.begin() + f.offset, bytes_.begin() + f.offset + f.width);
}

std::string ConfigRecord::text(ConfigField f) const {
  // Only spaces are stripped: a field of zero bytes comes back at its full width.
  std::string s = field(f);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Fills the whole field, so nothing of a longer old text remains: "abc" in a width of 5 is stored
// with two blanks behind it. A text longer than the field is cut silently.
void ConfigRecord::setText(ConfigField f, std::string_view text) {
  for (int i = 0; i < f.width; ++i) {
    bytes_[f.offset + i] = static_cast<size_t>(i) < text.size() ? text[i] : ' ';
  }
}

// The bytes 0x2C 0x01 give 0x012C, which is 300, and 0xFF 0xFF give -1; setInt16 is the exact
// reverse.
int16_t ConfigRecord::int16At(int offset) const {
  auto lo = static_cast<uint16_t>(byteAt(offset));
  auto hi = static_cast<uint16_t>(byteAt(offset + 1));
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void ConfigRecord::setInt16(int offset, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  bytes_[offset] = static_cast<char>(v & 0xFF);
  bytes_[offset + 1] = static_cast<char>(v >> 8);
}

void loadConfig(RunState& state) {
  setCheckpoint(state, "ERROR:001");
  FileSystem& files = state.io.files;
  // Held for one read only; a run started at the same moment waits for it, so that it is
  // the log that tells the two runs apart ("ERROR:002"), not a configuration that seems bad.
  RecordFile file(files, kConfigFileName, kConfigRecordLength, Access::ExclusiveWait);
  int64_t length = file.length();
  // This throws before state.config or any setting is changed.
  if (length < 2) {
    file.close();
    throw Failure("read " + files.hostPath(kConfigFileName) + ": no configuration saved (" +
                  std::to_string(length) + " bytes), run QRB-IBBS -SETUP");
  }
  state.config = ConfigRecord::fromBytes(file.read(1));
  file.close();

  const ConfigRecord& c = state.config;
  state.settings.coordinator = c.flagOn(config::coordinatorFlag);
  state.settings.routeTo = c.text(config::routeTo);
  state.settings.ownAddress = c.text(config::ownAddress);
  state.settings.logDirectory = c.text(config::logDirectory);
  state.settings.gameDirectory = c.text(config::gameDirectory);

  openLog(state);
  drawStatusScreen(state);
}

}  // namespace qrb
