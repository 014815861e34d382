/*
 * Copies a configuration record whole into a run state, then fills five of its settings from the
 * record's fields, overwriting what they held.
 */
#include "support/board_state.h"

namespace qrb::test {

void useBoard(RunState& state, const ConfigRecord& record) {
  state.config = record;
  state.settings.coordinator = record.flagOn(config::coordinatorFlag);
  state.settings.routeTo = record.text(config::routeTo);
  state.settings.ownAddress = record.text(config::ownAddress);
  state.settings.logDirectory = record.text(config::logDirectory);
  state.settings.gameDirectory = record.text(config::gameDirectory);
}

}  // namespace qrb::test
