// Fuzzes the node-list compiler: the input is QRB-NODE.LST in the IBBS folder, compiled
// with N in a -SETUP run. The run ends normally; the compiled list is either the old one
// (a faulty text) or one whole record per pair of lines, and no scratch file stays (the
// lock file of the text, which stays between runs, aside).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/lock_file.h"
#include "records/league_records.h"
#include "setup/nodelist_compiler.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string list(reinterpret_cast<const char*>(data), size);

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(true).bytes());
  const std::string old = fuzz::sampleNodeList();
  fuzz::putFile(std::string("QRB/IBBS/") + kNodeListName, old);
  fuzz::putFile(std::string("QRB/IBBS/") + kNodeListTextName, list);

  fuzz::FuzzPlatform p("N x Q");
  int status = p.run({"-SETUP"});
  fuzz::require(status == kExitOk, "a compile did not end normally");
  std::string nodes = fuzz::boardFile(std::string("QRB/IBBS/") + kNodeListName).value_or("");
  fuzz::require(nodes == old || nodes.size() % kNodeRecordLength == 0, "the node list is not whole records");
  for (const std::string& name : fuzz::boardNames("QRB/IBBS")) {
    fuzz::require(name == kNodeListName || name == kNodeListTextName || isLockFileName(name),
                  "a scratch file stayed in the IBBS folder");
  }
  if (list.size() < 2) fuzz::require(nodes == old, "a list too short to read changed the node list");
  return 0;
}
