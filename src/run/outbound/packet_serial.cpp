// nextPacketSerial: the serial that keeps a board's successive packets apart.
#include "run/outbound/packet_serial.h"

#include "records/board_files.h"
#include "records/byte_fields.h"
#include "records/serial_rule.h"
#include "platform/record_file.h"
#include "run/state/run_state.h"
#include "run/state/written_in_place.h"

namespace qrb {

std::string nextPacketSerial(RunState& state) {
  RecordFile file(state.io.files, kPacketSerialName, 2, Access::Shared);
  // The record holds the last serial given out, so a stored 41 yields 42.
  const int16_t serial = followingSerial(readInt16(file.read(1), 0));
  std::string bytes(2, '\0');
  writeInt16(bytes, 0, serial);
  file.write(1, bytes);
  file.close();
  // Left for the send loop's commit, which syncs the serial together with the packets before they
  // take their names.
  noteWrittenInPlace(state, kPacketSerialName);
  return serialText(serial);
}

}  // namespace qrb
