// Fuzzes the co-ordinator's inbound readers: the node list QRB-NODE.DAT, the league
// index QRB-IBBS.IDX and data QRB-IBBS.DAT, and the node packet QRI00005.001 in the
// inbound folder, in that order in the input. An -IBBSIN run ends normally or through
// the failure handler, never writes the node list, and adds at most one key per packet.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/league_records.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string nodes = in.ConsumeRandomLengthString(41 * 12);
  std::string index = in.ConsumeRandomLengthString(25 * 12);
  std::string league = in.ConsumeRandomLengthString(74 * 30);
  std::string packet = in.ConsumeRemainingBytesAsString();

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(true).bytes());
  fuzz::putFile(kNodeListName, nodes);
  fuzz::putFile(kLeagueIndexName, index);
  fuzz::putFile(kLeagueDataName, league);
  fuzz::putFile("QRB/INBOUND/QRI00005.001", packet);

  fuzz::FuzzPlatform p;
  int status = p.run({"-IBBSIN"});
  fuzz::require(status == kExitOk || status == kExitFailure, "an inbound run ended with the usage status");
  fuzz::require(fuzz::boardFile(kNodeListName).value_or("") == nodes, "the run changed the node list");
  size_t keysBefore = index.size() / kLeagueKeyLength;
  size_t keysAfter = fuzz::boardFile(kLeagueIndexName).value_or("").size() / kLeagueKeyLength;
  fuzz::require(keysAfter <= keysBefore + 1, "one packet added more than one league key");
  if (status == kExitOk && fuzz::boardFile("QRB/INBOUND/QRI00005.001")) {
    fuzz::require(fuzz::boardFile("QRB/INBOUND/QRI00005.001") == packet, "a packet left in place was changed");
  }
  return 0;
}
