// nextPacketSerial: the serial that keeps a board's successive packets apart.
#include "exchange/score_record.h"
#include "platform/record_file.h"
#include "shell/run_state.h"

namespace qrb {

std::string nextPacketSerial(RunState& state) {
  RecordFile file(state.io.files, kPacketSerialName, 2, Access::Shared);
  int16_t v = readInt16(file.read(1), 0);
  // A counter outside 1 to 998 (999 used last, or a file edited or damaged outside the
  // program) starts again at 001: a serial of four or more characters would make a
  // packet name that is no DOS 8.3 name, which no listing of the receiver shows, so the
  // packet would never be taken in.
  if (v <= 0 || v >= 999) v = 0;
  ++v;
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
