#include "setup/save_config.h"

#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "setup/working_config.h"
#include "run/state/address_form.h"
#include "run/state/parse_address.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

inline constexpr int kLightRed = 12;

}  // namespace

bool saveConfig(RunState& state, const WorkingConfig& working) {
  const std::string& address = working.texts[static_cast<size_t>(configTextIndex('A'))];
  // The numbers must be those of the text that the record keeps, so an address whose
  // text would be cut by its field is refused as well.
  if (!isWellFormedAddress(address) ||
      trimRight(address).size() > static_cast<size_t>(config::ownAddress.width)) {
    Console& con = state.io.console;
    con.moveTo(23, 1);
    con.setColour(kLightRed, 0);
    con.write(kInvalidAddressText);
    return false;
  }
  // A text that its field would cut is refused too: a folder cut at 60 characters is
  // another folder, and the program would then work there without a word.
  for (size_t i = 0; i < kConfigTexts.size(); ++i) {
    const int width = kConfigTexts[i].field.width;
    if (trimRight(working.texts[i]).size() > static_cast<size_t>(width)) {
      Console& con = state.io.console;
      con.moveTo(23, 1);
      con.setColour(kLightRed, 0);
      con.write(tooLongText(width));
      return false;
    }
  }

  ConfigRecord record = working.stored;
  for (size_t i = 0; i < kConfigTexts.size(); ++i) record.setText(kConfigTexts[i].field, working.texts[i]);
  record.setByte(config::attachFlag, working.attachFlag);
  record.setByte(config::coordinatorFlag, working.coordinatorFlag);

  AddressNumbers numbers{static_cast<double>(record.int16At(config::zone)),
                         static_cast<double>(record.int16At(config::net)),
                         static_cast<double>(record.int16At(config::node))};
  parseAddress(state, address, numbers);
  record.setInt16(config::zone, roundToInt16(numbers.zone, "own address zone"));
  record.setInt16(config::net, roundToInt16(numbers.net, "own address net"));
  record.setInt16(config::node, roundToInt16(numbers.node, "own address node"));

  RecordFile file(state.io.files, kConfigFileName, kConfigRecordLength, Access::ExclusiveWait);
  file.write(1, record.bytes());
  file.close();
  return true;
}

}  // namespace qrb
