// Fuzzes the inbound scan's listing parser: the input is the listing of the inbound
// folder (DIR-INB.DAT) that an -IBBSIN run reads, on a node (first byte even) or on the
// co-ordinator (odd). The run ends normally or through the failure handler, takes in
// only what is meant for this board and leaves every other packet where it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/league_records.h"
#include "records/config_record.h"
#include "run/state/run_state.h"
#include "support/fuzz_board.h"

using namespace qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool coordinator = (data[0] & 1) != 0;
  std::string listing(reinterpret_cast<const char*>(data) + 1, size - 1);

  fuzz::resetBoard();
  fuzz::putFile(kConfigFileName, fuzz::boardConfig(coordinator).bytes());
  if (coordinator) fuzz::putFile(kNodeListName, fuzz::sampleNodeList());
  const std::string ours = fuzz::sampleScores(11, "Fuzz Hub");
  const std::string others = fuzz::sampleScores(10, "Other Board");
  fuzz::putFile("QRB/INBOUND/QRO00005.001", ours);
  fuzz::putFile("QRB/INBOUND/QRO00009.001", others);
  fuzz::putFile("QRB/INBOUND/QRI00005.001", fuzz::sampleScores(10, "Fuzz Board"));
  fuzz::putFile("QRB/INBOUND/README.TXT", "not a packet");

  fuzz::FuzzPlatform p;
  p.listing.set("\\*.*", listing);
  int status = p.run({"-IBBSIN"});
  fuzz::require(status == kExitOk || status == kExitFailure, "an inbound run ended with the usage status");
  fuzz::require(fuzz::boardFile("QRB/INBOUND/QRO00009.001") == others, "a packet for another node was touched");
  fuzz::require(fuzz::boardFile("QRB/INBOUND/README.TXT") == "not a packet", "a file that is no packet was touched");
  if (!coordinator) {
    fuzz::require(fuzz::boardFile("QRB/INBOUND/QRI00005.001").has_value(), "a node took in a node packet");
    auto top = fuzz::boardFile("QRB/GAME/TOP-IBBS.DAT");
    fuzz::require(!top || *top == ours, "the installed league list is not the packet");
    // Taken packets are deleted once the run has written its history of them, at the end
    // of the scan; a run that fails before then leaves them for the next run to take again.
    fuzz::require(!top || status != kExitOk || !fuzz::boardFile("QRB/INBOUND/QRO00005.001"),
                  "an installed packet stayed after a run that ended normally");
  }
  if (status == kExitOk) fuzz::require(!fuzz::boardFile("DIR-INB.DAT"), "the listing stayed after the run");
  return 0;
}
