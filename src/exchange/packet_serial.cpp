// nextPacketSerial: the serial that keeps a board's successive packets apart.
#include "exchange/score_record.h"
#include "platform/record_file.h"
#include "shell/run_state.h"

namespace qrb {

std::string nextPacketSerial(RunState& state) {
  RecordFile file(state.io.files, kPacketSerialName, 2, Access::Shared);
  int16_t v = readInt16(file.read(1), 0);
  if (v <= 0 || v == 999) v = 0;
  // The counter is 16-bit: an outside edit to 32767 advances to -32768.
  v = static_cast<int16_t>(static_cast<uint16_t>(v) + 1u);
  std::string bytes(2, '\0');
  writeInt16(bytes, 0, v);
  file.write(1, bytes);
  file.close();
  std::string text = std::to_string(v);
  if (v >= 1 && v <= 9) return "00" + text;
  if (v >= 10 && v <= 99) return "0" + text;
  return text;
}

}  // namespace qrb
