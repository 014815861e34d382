#include "setup/save_config.h"

#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "setup/working_config.h"
#include "records/address_form.h"
#include "run/state/parse_address.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

inline constexpr int kLightRed = 12;

// The refusal of a save, on row 23 in light red; nothing is written.
bool refuse(RunState& state, std::string_view message) {
  Console& con = state.io.console;
  con.moveTo(23, 1);
  con.setColour(kLightRed, 0);
  con.write(message);
  return false;
}

}  // namespace

bool saveConfig(RunState& state, const WorkingConfig& working) {
  const std::string& address = working.texts[static_cast<size_t>(configTextIndex('A'))];
  // The numbers must be those of the text that the record keeps, so an address whose
  // text would be cut by its field is refused as well.
  if (!isWellFormedAddress(address) ||
      trimRight(address).size() > static_cast<size_t>(config::ownAddress.width)) {
    return refuse(state, kInvalidAddressText);
  }
  // A text that its field would cut is refused too: a folder cut at 60 characters is
  // another folder, and the program would then work there without a word.
  for (size_t i = 0; i < kConfigTexts.size(); ++i) {
    const int width = kConfigTexts[i].field.width;
    if (trimRight(working.texts[i]).size() > static_cast<size_t>(width)) return refuse(state, tooLongText(width));
  }
  // A node sends its packets to the route-to address, which would split into numbers
  // whatever it held (1:1xx/1 into 1:1/1): only an address is kept. The co-ordinator
  // sends by its node list and shows no route-to.
  const std::string& routeTo = working.texts[static_cast<size_t>(configTextIndex('B'))];
  if (working.coordinatorFlag != kFlagOn && !isWellFormedAddress(routeTo)) {
    return refuse(state, kInvalidRouteToText);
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
